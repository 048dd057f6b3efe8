#pragma once
// A brief ring where a tap missed: it stays on the tapped point of the field (following a pan),
// widens a little and fades out, then removes itself. Purely visual, never hit by taps.
#include "engine/Component.h"
#include "engine/Math.h"

namespace com::tarnwick::varrow::gameplay {

class MissMark : public engine::Component {
public:
    engine::Vec2 worldPoint;  // the field point that was tapped
    float duration = 0.6f;    // seconds of unscaled time
    float growTo = 1.35f;     // scale at the end

protected:
    void Update() override;
    void LateUpdate() override;  // placed after the camera has moved this frame

private:
    float elapsed = 0;
};

}  // namespace com::tarnwick::varrow::gameplay
