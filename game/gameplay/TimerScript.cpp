/*
 * Moves one seconds value up or down while the clock runs unheld, reports a loss when a count-down
 * is spent, and rewrites the text even while stopped.
 */
#include "game/gameplay/TimerScript.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/manager/GameManagerScript.h"

namespace com::tarnwick::varrow::gameplay {

void TimerScript::StartGameTime(bool isUp) {
    // False keeps value and direction, so a count-down starts from what SetGameTime stored.
    if (isUp) {
        timeRemaining = 0.0f;
        isUpTimer = true;
    }
    timerRunning = true;
}

void TimerScript::Resume(bool isUp) {
    if (isUp) isUpTimer = true;
    timerRunning = true;
}

void TimerScript::Update() {
    if (!Advancing()) return;
    const float dt = engine().time.deltaTime;
    if (isUpTimer) {
        timeRemaining += dt;
    } else if (timeRemaining > 0.0f) {
        timeRemaining -= dt;
    } else {
        // Reached one step after the value hits or passes zero, so time added in between averts
        // the loss. Zeroed before GameLost, which stores this value in the result.
        timeRemaining = 0.0f;
        isTimerFinished = true;
        timerRunning = false;
        if (gameManager) gameManager->GameLost();
    }
}

namespace {
// "00" custom format: at least two digits, a minus sign in front of them for negatives.
std::string TwoDigits(double v) {
    char buf[40];
    // The width would count a minus sign, so the magnitude is formatted: -5 gives "-05".
    std::snprintf(buf, sizeof buf, "%02.0f", std::fabs(v));
    return (v < 0 ? "-" : "") + std::string(buf);
}
}  // namespace

std::string TimerScript::Format(float seconds) {
    const double minutes = std::floor(seconds / 60.0f);
    const double secs = std::floor(std::fmod(seconds, 60.0f));
    return TwoDigits(minutes) + ":" + TwoDigits(secs);
}

void TimerScript::LateUpdate() {
    if (auto* text = GetComponent<engine::Text>()) text->text = Format(timeRemaining);
}

}  // namespace com::tarnwick::varrow::gameplay
