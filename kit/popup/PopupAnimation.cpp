/*
 * Defines the popup states in two variants, one that scales and fades and one that only fades.
 * State names and durations match, so code that plays or awaits a state by name works with either.
 */
#include "kit/popup/PopupAnimation.h"

#include "engine/Animator.h"

namespace com::tarnwick::plinth::popup {

void PopupAnimation::AddStates(engine::Animator& animator) {
    using engine::Ease;
    using engine::TweenRange;
    using engine::Vec3;
    const Vec3 small{0.85f, 0.85f, 1};
    const Vec3 full{1, 1, 1};
    animator.AddState({"Open", 0.25f, Ease::OutBack, TweenRange<Vec3>{small, full}, TweenRange<float>{0, 1}, ""});
    animator.AddState({"Close", 0.2f, Ease::InQuad, TweenRange<Vec3>{full, small}, TweenRange<float>{1, 0}, "Closed"});
    animator.AddState({"Closed", 0, Ease::Linear, TweenRange<Vec3>{small, small}, TweenRange<float>{0, 0}, ""});
    // Pausing sets the time scale to 0; on scaled time a popup would then freeze and never reach
    // "Closed".
    animator.useUnscaledTime = true;
    animator.defaultState = "Open";
}

void PopupAnimation::AddFadeStates(engine::Animator& animator) {
    using engine::Ease;
    using engine::TweenRange;
    using engine::Vec3;
    const Vec3 full{1, 1, 1};
    // The constant scale range also restores full size to a copy the other variant left at 0.85.
    animator.AddState({"Open", 0.25f, Ease::Linear, TweenRange<Vec3>{full, full}, TweenRange<float>{0, 1}, ""});
    animator.AddState({"Close", 0.2f, Ease::Linear, TweenRange<Vec3>{full, full}, TweenRange<float>{1, 0}, "Closed"});
    animator.AddState({"Closed", 0, Ease::Linear, TweenRange<Vec3>{full, full}, TweenRange<float>{0, 0}, ""});
    animator.useUnscaledTime = true;
    animator.defaultState = "Open";
}

}  // namespace com::tarnwick::plinth::popup
