/*
 * Runs a two-press quit: OnBack arms and notes the time, and Update disarms once WINDOW has
 * passed. Both use unscaled time, so a paused game does not stretch the window.
 */
#include "kit/ui/BackKeyQuit.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace com::tarnwick::plinth::ui {

void BackKeyQuit::Start() {
    if (notice) notice->SetActive(false);
}

void BackKeyQuit::OnBack() {
    if (!engine().CanQuit()) return;
    const float now = engine().time.unscaledTime;
    // After a press at 10.0 s, one at 12.0 s quits; one at 12.5 s arms afresh.
    if (armed && now - armedAt <= WINDOW) {
        engine::Log::Info("BackKeyQuit: the back key pressed twice on the menu; quitting");
        engine().Quit();
        return;
    }
    armed = true;
    armedAt = now;
    if (notice) notice->SetActive(true);
}

void BackKeyQuit::Update() {
    if (!armed || engine().time.unscaledTime - armedAt <= WINDOW) return;
    armed = false;
    if (notice) notice->SetActive(false);
}

}  // namespace com::tarnwick::plinth::ui
