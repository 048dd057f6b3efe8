#pragma once
// A short-lived UI element that drifts up and fades out, then removes itself: the "-10" over the
// clock, a "Needs 500 coins" over a power-up. Runs on unscaled time, so it finishes while the
// game is paused too.
#include "engine/Component.h"

namespace com::tarnwick::varrow::gameplay {

class RisingLabel : public engine::Component {
public:
    float duration = 0.9f;  // seconds
    float rise = 90;        // canvas units over the whole duration

protected:
    void Update() override;

private:
    float elapsed = 0;
    float startY = 0;
    bool started = false;
};

}  // namespace com::tarnwick::varrow::gameplay
