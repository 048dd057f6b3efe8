#pragma once
// The game clock: counts down (level, timed) or up (classic) in game seconds, shows mm:ss on the
// text of its own scene object, and loses the game when a count-down has run out.
#include <string>

#include "engine/Component.h"

namespace com::tarnwick::varrow::manager {
class GameManagerScript;
}

namespace com::tarnwick::varrow::gameplay {

class TimerScript : public engine::Component {
public:
    manager::GameManagerScript* gameManager = nullptr;  // scene data
    float timeRemaining = 0;  // seconds left (down) or taken (up); may dip below 0 until the next step
    bool isTimerFinished = false;
    bool timerRunning = false;
    bool isUpTimer = false;
    // While held the clock waits even when running: a new player's first game holds it until the
    // touch that dismisses the hint over the field (FirstPlayHint), so reading it costs nothing.
    bool held = false;

    void SetGameTime(float aGameTime) { timeRemaining = aGameTime; }
    void StartGameTime(bool isUp);
    void Resume(bool isUp);
    void StopTimer() { timerRunning = false; }
    void AddExtraTime(float addTime) { timeRemaining += addTime; }
    void DecrementTime() { timeRemaining -= 10.0f; }
    // Running and not held: game time passes on the clock.
    bool Advancing() const { return timerRunning && !held; }

    // "{0:00}:{1:00}" of whole minutes and whole seconds: 75.9 -> "01:15", 6000 -> "100:00".
    static std::string Format(float seconds);

protected:
    void Update() override;
    void LateUpdate() override;  // the display, after every step of the frame
};

}  // namespace com::tarnwick::varrow::gameplay
