/*
 * Awake ties the static fields to the engine's life and switches the component on or off; each
 * Update then refreshes all three fields from one read of the input, so they describe the same
 * moment.
 */
#include "kit/util/TouchController.h"

#include "engine/Engine.h"
#include "kit/config/TarnUtilsSettings.h"

namespace com::tarnwick::plinth::util {

void TouchController::Awake() {
    engine::Engine::ResetAtEnd(&touches, [] {
        touchCount = 0;
        phase = engine::TouchPhase::Ended;
        touches.clear();
    });
    auto settings = config::TarnUtilsSettings::Instance();
    // Missing settings count as off.
    SetEnabled(settings && settings->useTouchController);
}

void TouchController::Update() {
    const engine::Input& input = engine().input();
    touches = input.Touches();
    if (!touches.empty()) {
        touchCount = static_cast<int>(touches.size());
        phase = touches.front().phase;
    } else {
        // An empty list has no first finger to ask, so phase returns to its starting value.
        phase = engine::TouchPhase::Ended;
        touchCount = 0;
    }
}

}  // namespace com::tarnwick::plinth::util
