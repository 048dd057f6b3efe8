#pragma once
// Runs one game in the gameplay scene: generates the field, draws targets, judges every tap,
// advances targets and timed batches, ends the game as won or lost, pays coins, counts stars,
// stores the result, feeds the achievements, and opens the game's popups. The three power-ups
// are operations of this component too.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "engine/Task.h"
#include "game/config/GameInfo.h"
#include "game/config/SavedGame.h"
#include "game/manager/ResultKeeper.h"

namespace com::tarnwick::varrow::gameplay {
class AchievementToast;
class ClickScript;
class CorrectObjectDisplay;
class DragCamera;
class FindAmountScript;
class GameFeedback;
class ObjectGenerator;
class ObjectScript;
class TimerScript;
}  // namespace com::tarnwick::varrow::gameplay

namespace com::tarnwick::varrow::manager {

class GameManagerScript : public engine::Component {
public:
    static constexpr int POWER_UP_PRICE = 500;
    // Game seconds between the last find and the won popup: the find's pop and the tick show.
    static constexpr float WON_POPUP_DELAY = 0.8f;

    // Scene data.
    engine::SceneObject* tick = nullptr;  // the check mark shown when every target was found
    gameplay::FindAmountScript* howManyCorrectsToFind = nullptr;
    gameplay::ClickScript* clickScript = nullptr;
    std::string successBack;  // picture handed to the start popup
    std::string returnBack;   // picture handed to the return popup
    gameplay::ObjectGenerator* objectGenerator = nullptr;
    gameplay::DragCamera* camera = nullptr;
    gameplay::TimerScript* timer = nullptr;
    gameplay::CorrectObjectDisplay* corrObjDisp = nullptr;
    gameplay::GameFeedback* feedback = nullptr;  // marks and clock changes; none: play without them
    engine::SceneObject* clockPanel = nullptr;       // the HUD's clock; faded out in a relaxed game
    engine::SceneObject* extraTimeButton = nullptr;  // the extra-time power-up; hidden in a relaxed game
    gameplay::AchievementToast* achievementToast = nullptr;  // says which achievements a game won

    // Game state.
    bool rotatePowerUpUsed = false;
    int alreadyRemoved = 0;
    float scoreLerp = 0;
    int classicScore = 0;
    bool isGameWon = false;
    int howManyCorrObjLeft = 0;
    std::shared_ptr<config::GameInfo> gameInfo;  // the manager's record, shared
    float maxX = 0, maxY = 0, minX = 0, minY = 0;
    int starsEarned = 0;
    int whichCorrectObject = 0;
    int clickedCorrectObjectCount = 0;
    int misses = 0;  // taps judged a miss in this game (not kept by a saved game)
    std::string rotationID;
    int payout = 0;        // coins the last ended game paid
    float timeTaken = 0;   // seconds of the clock the last ended game used (level, classic, relaxed)
    bool newBest = false;  // the last ended game set a new best
    bool dailyRecord = false;  // the last ended game was a daily field's first: its date's record
    // Whether the last ended game's result is in the store, kept to be written later, or lost.
    ResultKeeper::Outcome resultOutcome = ResultKeeper::Outcome::Saved;

    // The game in play survives the app being killed: it is saved at every tap judged, every
    // power-up bought, every pause, and every SAVE_INTERVAL seconds of running clock.
    static constexpr float SAVE_INTERVAL = 3.0f;  // game seconds
    uint32_t fieldSeed = 0;        // the random generator was seeded with this for the field
    uint64_t fieldDigest = 0;      // of FieldText() as generated
    int coinsSpent = 0;            // on power-ups in this game
    bool resumed = false;          // this game continues a saved one
    int findsBeforeResume = 0;     // finds the saved game had made
    // Calls hook with the FieldText() of each field built until the engine ends (a diagnostic
    // hook of the app).
    static void SetFieldBuiltHook(std::function<void(const std::string&)> hook);

    // Saves the game in play now (nothing before the start popup closes or after the end).
    void SaveGameInPlay();
    // The player leaves the game from the return popup: the saved game is given up.
    void LeaveGame();
    bool Playing() const { return started && !ended; }

    void ManageClick(const std::vector<engine::RaycastHit2D>& hits);
    void StartGame();
    void resumeAll();
    // The return popup (the HUD's back button, the back key): only while a game is in play, not
    // while a popup that is still closing is about to start or end it.
    void ReturnToMainMenu();
    bool InPlay() const;
    void GameWon();
    void GameLost();
    // Stores the game's end (the payout, when not 0, into the wallet; the level or mode result,
    // stars, status and last level; the achievements' values and list) as one durable store
    // transaction, then stops play. Any other write that belongs to a game's end goes inside it.
    void EndGame(int paid);
    void OpenStartGamePopup();
    void OpenReturnPopup();
    void OpenWonPopup(int coins);
    void OpenLostPopup();

    // Power-ups, 500 coins each.
    void rotateClick();
    void deleteClick();
    // False, charging nothing, in a relaxed game (there is no clock to run out).
    bool GetExtraTime();
    // Extra time is sold only to a balance above its price.
    static bool CanBuyExtraTime();
    void ButtonGetExtraTime() { GetExtraTime(); }

    // The coins a classic or timed win pays for a clock value t (seconds).
    static int ClassicPayout(float t, float* lerpOut = nullptr);
    // The current target's id.
    const std::string& CurrentTarget() const;
    // A relaxed game: no clock shown, misses cost nothing, it cannot be lost.
    bool Relaxed() const { return gameInfo && gameInfo->gameMode == config::GameMode::RelaxedMode; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    // Sets one copy of the wobbling kind going (or, with less motion asked for, standing out).
    void Wobble(gameplay::ObjectScript& copy);
    void Judge(const std::vector<engine::RaycastHit2D>& hits);
    void ShowTarget();
    // Puts the saved game onto the freshly generated field; false (with one line) when the
    // record does not fit it, and the game then starts anew on that field.
    bool Restore(const config::SavedGame& saved);
    // The game is over (won, lost, left): the saved game goes with it.
    void EndSavedGame();
    void Spent(int coins);
    bool DrawBatch();
    void PlayFX(const std::string& name);
    // The clock counts the time taken (classic, relaxed) rather than down.
    bool ClockCountsUp() const;
    void ShowModeHud();
    engine::Task OpenWonPopupAfterTheFind(int coins);

    uint64_t inputsDigest = 0;  // of the settings as the game started
    static inline std::function<void(const std::string&)> onFieldBuilt;
    bool started = false;  // StartGame has run
    bool ended = false;    // won, lost or left (a continue after a loss starts it again)
    float sinceSave = 0;   // running-clock seconds since the last save
    bool saveFailed = false;  // the store refused a save of this game
    // The app lost its focus or went to the background: a game in play pauses under the return
    // popup, so the player comes back to it paused. Waits while a popup is still opening or
    // closing (one that is closing may be about to start or resume the game).
    bool pauseWhenAble = false;
    void PauseAfterFocusLoss();
    void Pause();            // input, clock and camera off, the game saved
    void ShowReturnPopup();  // OpenReturnPopup without its sound
};

}  // namespace com::tarnwick::varrow::manager
