#include "game/gameplay/FirstPlayHint.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/config/Config.h"
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/TimerScript.h"

namespace com::tarnwick::varrow::gameplay {

void FirstPlayHint::Start() {
    if (hint) hint->SetActive(false);
    auto* config = config::Config::Instance();
    if (!config || config->FirstPlayHintSeen()) state = State::Done;
    if (timer && state != State::Done) timer->held = true;
}

void FirstPlayHint::Update() {
    if (state == State::Done) return;
    // Only a game in play shows it and only a touch in play answers it: under the start or the
    // return popup it is hidden and waits (a player who leaves before touching the field sees it
    // in the next game).
    const bool playing = clickScript && clickScript->isClickable;
    if (hint && hint->ActiveSelf() != playing) hint->SetActive(playing);
    if (!playing) return;
    if (state == State::Waiting) {
        // A finger already down when play starts (the one that closed the start popup) is no
        // answer to the hint; the next touch is.
        state = State::Showing;
        shownFor = 0;
        Animate();
        return;
    }
    const engine::Input& input = engine().input();
    bool touched = input.WheelNotches() != 0 || input.KeyPressed(engine::Key::Plus) || input.KeyPressed(engine::Key::Minus);
    for (const engine::Touch& t : input.Touches()) touched = touched || t.phase == engine::TouchPhase::Began;
    if (touched) {
        Dismiss();
        return;
    }
    shownFor += engine().time.unscaledDeltaTime;
    Animate();
}

void FirstPlayHint::Animate() {
    if (!hand) return;
    const float cycle = 2 * DRAG_SECONDS + TAP_SECONDS;
    const float t = std::fmod(shownFor, cycle);
    float x = 0, scale = 1;
    bool tapping = false;
    if (t < 2 * DRAG_SECONDS) {
        // Right and back left, eased at the turns.
        const float u = t / DRAG_SECONDS;
        const float along = u < 1 ? u : 2 - u;
        x = DRAG_REACH * -std::cos(along * 3.14159265f);
    } else {
        const float u = (t - 2 * DRAG_SECONDS) / TAP_SECONDS;
        tapping = u > 0.25f && u < 0.75f;
        scale = tapping ? 0.86f : 1.0f;
    }
    hand->anchoredPosition.x = x;
    hand->sceneObject().transform().SetLocalScale({scale, scale, 1});
    if (tapRing) tapRing->SetActive(tapping);
}

void FirstPlayHint::Dismiss() {
    state = State::Done;
    if (timer) timer->held = false;
    if (hint) hint->SetActive(false);
    if (auto* config = config::Config::Instance()) config->MarkFirstPlayHintSeen();
}

}  // namespace com::tarnwick::varrow::gameplay
