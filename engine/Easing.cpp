/*
 * Turns tween progress into an eased fraction: the input is clamped once, then one polynomial per
 * curve is evaluated, with no state kept between calls.
 */
#include "engine/Easing.h"

#include "engine/Math.h"

namespace engine {
namespace {
// The usual "back" overshoot constant: about 10% past the end value.
constexpr float BACK = 1.70158f;
}  // namespace

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The halves meet at t = 0.5, where both give 0.5; t = 0.75 gives 1 - 2 * 0.0625 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InBack: return t * t * ((BACK + 1) * t - BACK);
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((BACK + 1) * u + BACK);
        }
    }
    return t;
}

}  // namespace engine
