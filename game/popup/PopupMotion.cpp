/*
 * Chooses which open and close states the popup's animator receives by reading the reduced-motion
 * setting from the stored preferences on every enable; a root without an animator is left as it
 * is.
 */
#include "game/popup/PopupMotion.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "game/config/ComfortSettings.h"
#include "kit/popup/PopupAnimation.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::popup::PopupAnimation;

void PopupMotion::OnEnable() {
    auto* animator = GetComponent<engine::Animator>();
    if (!animator) return;
    if (config::ComfortSettings(engine().prefs()).ReducedMotion())
        PopupAnimation::AddFadeStates(*animator);
    else
        PopupAnimation::AddStates(*animator);
}

}  // namespace com::tarnwick::varrow::popup
