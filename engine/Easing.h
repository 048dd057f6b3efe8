#pragma once
// Easing curves for short tweens: each maps progress t in [0, 1] to an eased fraction, 0 at t = 0
// and 1 at t = 1 (the "back" curves overshoot in between).
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InBack,   // pulls back below 0 before moving
    OutBack,  // overshoots past 1, then settles: the "pop" of a dialog opening
};

// The eased fraction of progress t; t is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

}  // namespace engine
