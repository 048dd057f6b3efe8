#pragma once
// The built-in player: plays through the real input path, as a person would. It pans the camera
// with drags until a copy of the current target is on screen, then taps it; it taps the popups'
// buttons; it misses on purpose at a given rate. Each finished game is reported once.
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace app {

struct GameSummary {
    std::string mode;  // "level", "classic", "timed", "relaxed", "daily"
    int level = 0;
    std::string date;  // a daily game's date ("" otherwise)
    bool record = false;  // a daily game that became its date's record
    bool won = false;
    float clock = 0;   // seconds on the clock at the end
    int finds = 0;
    int coins = 0;     // coins paid for the game
    int stars = 0;
    bool saved = true; // false: the game's end is not in the store's file
    bool later = false;  // not in the file yet: kept to be written later (" saved=later")
    bool resumed = false;  // the game continued a saved one
    int findsBefore = 0;   // finds the saved game had made
    // "game: mode=... stars=3" (a daily game: "mode=daily date=2027-01-05" and, after the stars,
    // " record=new" or " record=no"), then " resumed=yes before=N" for a continued game, and
    // " saved=no" at the end when the result did not reach the file, " saved=later" when it is
    // kept to be written at the next chance.
    std::string Line() const;
};

class AutoPlayer : public engine::Component {
public:
    float missRate = 0;              // share of taps deliberately off target, 0..1
    bool buyPowerUps = false;        // rotate / delete / extra time when affordable
    bool takeContinue = false;       // on the lost popup, watch the advert for extra time
    bool continueSaved = false;      // on the menu's offer of a saved game: Continue (else New game)
    bool trace = false;              // prints "play: finds=N clock=S" before each tap on the field
    // With trace: after this many trace lines (0: never) the player stops its own process
    // (SIGSTOP), so a test acts at exactly that point of play however loaded the machine.
    // Read from VARROW_TRACE_STOP.
    int traceStopAt = 0;
    int traceLines = 0;
    bool hold = false;               // true: does nothing at all (a tour takes a screenshot)
    float thinkSeconds = 0.35f;      // pause between actions (game-feel, and popups settle)
    bool useHints = false;           // asks for the free hint whenever it is ready, then goes for its copy
    float pinchRate = 0;             // share of taps preceded by a two-finger zoom about the target, 0..1
    // What to press on the won popup: "menu", "next", "replay", or "stay" (leave the won and lost
    // popups open: a direct run ends there).
    std::string afterWin = "menu";
    // What to press on the lost popup when not continuing: "menu" or "retry".
    std::string afterLoss = "menu";
    // Called once per finished game.
    std::function<void(const GameSummary&)> onGameEnd;
    int gamesFinished = 0;
    int gamesUnsaved = 0;            // finished games whose result did not reach the store's file
    // A player that never finds (every tap a miss, a target out of reach) in a game whose clock
    // counts up (classic) would play for ever: after this many taps and pans in a row without a
    // find it gives up, says why here and ends the run. A countdown ends the game by itself.
    static constexpr int MAX_ACTIONS_WITHOUT_FIND = 300;
    std::string gaveUp;              // "" while playing; else why the player gave up
    // No finger of the player's is down (no tap or drag under way).
    bool Idle() const { return step == Step::Idle && !pendingRelease; }

protected:
    void Update() override;

private:
    enum class Step { Idle, Released, Dragging, Pinching };
    void Tap(engine::Vec2 screen);
    bool TapButton(const std::string& popupName, const std::string& buttonName);
    bool HandlePopup();
    void Play();
    void Report();
    bool FreeOfUi(engine::Vec2 screen) const;
    // Taps the free hint's button when it is ready; true when it did.
    bool AskHint();
    // Counts one tap, pan or pinch on the field of a game with `finds`; false (the run ended) once
    // the player gives up.
    bool CountAction(int finds);

    float wait = 0;
    Step step = Step::Idle;
    engine::Vec2 dragFrom, dragTo;
    engine::Vec2 pinchCentre, pinchFrom, pinchTo;  // the fingers at centre -/+ the half spread
    int dragFrame = 0;
    int dragFrames = 0;
    bool pendingRelease = false;
    engine::Vec2 releaseAt;
    bool reported = false;
    float popupSeen = 0;
    std::string lastPopup;
    bool continueAsked = false;
    const void* unreachable = nullptr;  // the copy the last pans tried to bring into view
    int lastFinds = 0;                  // the game's finds when the count below began
    int actionsWithoutFind = 0;         // taps and pans on the field since then (a popup resets it)
    int unreachableTries = 0;
};

}  // namespace app
