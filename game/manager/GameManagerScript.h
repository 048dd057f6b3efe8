#pragma once
// Runs one game in the gameplay scene: generates the field, draws targets, judges every tap,
// advances targets and timed batches, ends the game as won or lost, pays coins, counts stars,
// stores the result, feeds the achievements, and opens the game's popups. The three power-ups
// are operations of this component too.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "game/config/GameInfo.h"

namespace com::tarnwick::varrow::gameplay {
class ClickScript;
class CorrectObjectDisplay;
class DragCamera;
class FindAmountScript;
class GameFeedback;
class ObjectGenerator;
class TimerScript;
}  // namespace com::tarnwick::varrow::gameplay

namespace com::tarnwick::varrow::manager {

class GameManagerScript : public engine::Component {
public:
    static constexpr int POWER_UP_PRICE = 500;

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
    std::string rotationID;
    float timeTaken = 0;   // seconds of the clock the last ended game used (level, classic)
    bool newBest = false;  // the last ended game set a new best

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
    void EndGame(int payout);
    void OpenStartGamePopup();
    void OpenReturnPopup();
    void OpenWonPopup(int coins);
    void OpenLostPopup();

    // Power-ups, 500 coins each.
    void rotateClick();
    void deleteClick();
    bool GetExtraTime();
    // Extra time is sold only to a balance above its price (so at least 501 whole coins).
    static constexpr int EXTRA_TIME_LEAST_BALANCE = POWER_UP_PRICE + 1;
    static bool CanBuyExtraTime();
    void ButtonGetExtraTime() { GetExtraTime(); }

    // The coins a classic or timed win pays for a clock value t (seconds).
    static int ClassicPayout(float t, float* lerpOut = nullptr);
    // The current target's id.
    const std::string& CurrentTarget() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowTarget();
    bool DrawBatch();
    void PlayFX(const std::string& name);
};

}  // namespace com::tarnwick::varrow::manager
