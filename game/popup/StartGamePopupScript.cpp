/*
 * Fills the popup with the goal of the game about to start, then acts on the player's choice once
 * the popup has closed. Initialize must run first: it finds the game controller that Closed needs
 * and reads the mode, times and level from the manager's GameInfo. Clicked only records whether
 * the player is leaving, and Closed then loads the menu or starts the game.
 */
#include "game/popup/StartGamePopupScript.h"

#include "engine/Engine.h"
#include "game/config/Config.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "game/popup/PopupSound.h"
#include "game/popup/ResultText.h"

namespace com::tarnwick::varrow::popup {

using config::GameMode;

// Minutes are not folded into hours: 3725 gives 62 minutes and 3725 - 3720 = 5 seconds, shown as
// 62:05.
std::string StartGamePopupScript::FormatStarTime(int t) {
    if (t >= 60) {
        const int minutes = t / 60;
        const int seconds = t - 60 * minutes;
        return std::to_string(minutes) + (seconds <= 9 ? ":0" : ":") + std::to_string(seconds);
    }
    return std::string("0:") + (t < 10 && t >= 0 ? "0" : "") + std::to_string(t);
}

void StartGamePopupScript::Initialize(const std::string& backgroundImage) {
    engine::SceneObject* holder = engine().FindByName("GameManager");
    gameManager = holder ? holder->GetComponent<manager::GameManagerScript>() : nullptr;
    // Thrown before anything shown is changed; without the controller, closing the popup could not
    // start a game.
    if (!gameManager) throw std::runtime_error("StartGamePopup: no scene object 'GameManager' with a game controller");
    if (backImage) backImage->picture = backgroundImage;
    const auto info = manager::Manager::Instance()->GameInfo;
    if (bestText) {
        auto* config = config::Config::Instance();
        // The stored best is the time used, so it is taken from the level's total: a best of 17 in
        // a level of 90 leaves 73, shown as 1:13. Other modes have no level best and get an empty
        // line.
        const auto best = config && info->gameMode == GameMode::LevelMode ? config->BestLevelTime(info->levelID) : std::nullopt;
        // In the stars' terms: the time that was left on the clock.
        bestText->text = best ? ResultText::BestLeft(info->gameTime - *best) : "";
    }
    // Only the mode's own goal shows: the level's text left under a free mode's panel peeked out
    // at its rounded corner.
    if (levelInfo) levelInfo->SetActive(info->gameMode == GameMode::LevelMode);
    if (info->gameMode == GameMode::LevelMode) {
        for (size_t i = 0; i < 3; ++i)
            if (starLossWhen[i] && info->starTimes) starLossWhen[i]->text = FormatStarTime((*info->starTimes)[i]);
        if (classicInfo) classicInfo->SetActive(false);
        if (timedInfo) timedInfo->SetActive(false);
        if (relaxedInfo) relaxedInfo->SetActive(false);
        return;
    }
    // Past the level branch there are no star goals, so their texts and icons are cleared away.
    for (auto* t : starLossWhen)
        if (t) t->text.clear();
    for (auto* s : stars)
        if (s) s->SetActive(false);
    const bool relaxed = info->gameMode == GameMode::RelaxedMode;
    if (classicInfo) classicInfo->SetActive(info->gameMode == GameMode::ClassicMode || (relaxed && !relaxedInfo));
    if (timedInfo) timedInfo->SetActive(info->gameMode == GameMode::TimedMode);
    if (relaxedInfo) relaxedInfo->SetActive(relaxed);
}

void StartGamePopupScript::Clicked(int action) {
    Popup::Clicked(action);
    // The flag is set before the nested call, which goes through the base class again as an
    // ordinary close; Closed reads it later.
    if (action == 1) {
        close = true;
        Clicked(0);
    } else if (action == 0) {
        PlayPopupFX("Button_18_Pack2");
    }
}

void StartGamePopupScript::Closed() {
    if (close)
        engine().LoadScene(MENU_SCENE_NAME);
    else if (gameManager)
        gameManager->StartGame();
}

}  // namespace com::tarnwick::varrow::popup
