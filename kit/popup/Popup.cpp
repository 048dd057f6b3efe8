/*
 * Runs a popup's opening and closing animations and decides when its buttons count. Close either
 * hands over to the CloseWait task or, without a playable "Close" state, finishes at once; both
 * ways end in deactivation followed by Closed. Button presses go through Press, which drops them
 * unless TakesInput agrees.
 */
#include "kit/popup/Popup.h"

#include "engine/Animator.h"
#include "engine/Log.h"
#include <stdexcept>
#include "engine/SceneObject.h"
#include "kit/popup/PopupController.h"

namespace com::tarnwick::plinth::popup {

void Popup::Opened() {
    auto* animator = GetComponent<engine::Animator>();
    if (!animator) return;
    try {
        if (!animator->Play("Open")) throw std::runtime_error("the animation controller has no state 'Open'");
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("Popup.Close() Exception : ") + e.what());
    }
}

void Popup::Close() {
    if (auto* animator = GetComponent<engine::Animator>()) {
        try {
            if (!animator->Play("Close")) throw std::runtime_error("the animation controller has no state 'Close'");
            StartTask(CloseWait());
            return;
        } catch (const std::exception& e) {
            // Falls through to the immediate close below, so a popup that cannot animate still
            // disappears and gets its Closed call.
            engine::Log::Info(std::string("Popup.Close() Exception : ") + e.what());
        }
    }
    sceneObject().SetActive(false);
    Closed();
}

engine::Task Popup::CloseWait() {
    // Held as a Ref because the wait spans frames; if the animator goes away meanwhile, the wait
    // ends.
    engine::Ref<engine::Animator> animator = GetComponent<engine::Animator>();
    co_await engine::FixedStep{};
    // A named wait: the captured handle must not be a temporary of the co_await (engine/Task.h).
    engine::Until closed{[animator] { return !animator || animator->CurrentStateName() == "Closed"; }};
    co_await closed;
    sceneObject().SetActive(false);
    Closed();
}

bool Popup::TakesInput() const {
    if (!sceneObject().ActiveInHierarchy()) return false;
    const auto* animator = GetComponent<engine::Animator>();
    // A controller without an "Open" state has no opening to wait for.
    if (!animator || !animator->HasState("Open")) return true;
    return animator->CurrentStateName() == "Open" && animator->NormalizedTime() >= 1.0f;
}

void Popup::Press(int action) {
    if (TakesInput()) Clicked(action);
}

void Popup::Clicked(int action) {
    if (action != 0) return;
    // Closes whichever popup is on top, which need not be this one.
    if (auto* controller = PopupController::Instance()) controller->Close();
}

}  // namespace com::tarnwick::plinth::popup
