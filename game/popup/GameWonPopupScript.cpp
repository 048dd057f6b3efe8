#include "game/popup/GameWonPopupScript.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/config/Config.h"
#include "game/manager/Manager.h"
#include "game/popup/ResultText.h"
#include "game/popup/PopupSound.h"

namespace com::tarnwick::varrow::popup {

using config::GameMode;

void GameWonPopupScript::Initialize(int starsEarned, int coinsEarned) {
    PlayPopupFX("Button_12_Pack2");
    if (coinsWon) coinsWon->text = std::to_string(coinsEarned);
    loadNextLevel = false;
    const auto info = manager::Manager::Instance()->GameInfo;
    if (info->gameMode != GameMode::LevelMode) {
        if (nextLevelButton) nextLevelButton->SetActive(false);
        for (size_t i = 0; i < 3; ++i) {
            if (stars[i]) stars[i]->SetActive(false);
            if (emptyStars[i]) emptyStars[i]->SetActive(false);
        }
        return;
    }
    // The copy is reused within a scene, so every picture is set, not only the shown ones.
    for (int i = 0; i < 3; ++i) {
        if (stars[static_cast<size_t>(i)]) stars[static_cast<size_t>(i)]->SetActive(i < starsEarned);
        if (emptyStars[static_cast<size_t>(i)]) emptyStars[static_cast<size_t>(i)]->SetActive(i >= starsEarned);
    }
}

void GameWonPopupScript::ShowResult(float timeTaken, int finds, bool newBest) {
    const auto info = manager::Manager::Instance()->GameInfo;
    auto* config = config::Config::Instance();
    if (resultText) {
        if (info->gameMode == GameMode::RelaxedMode)
            resultText->text = ResultText::Relaxed(timeTaken, finds);
        else if (info->gameMode == GameMode::TimedMode)
            resultText->text = ResultText::Finds(finds, config ? config->BestTimedFinds() : std::nullopt);
        else
            resultText->text = ResultText::Time(timeTaken, !config                                 ? std::nullopt
                                                           : info->gameMode == GameMode::LevelMode ? config->BestLevelTime(info->levelID)
                                                                                                    : config->BestClassicTime());
    }
    if (newBestMark) newBestMark->SetActive(newBest);
    // Without stars (classic, timed) the result takes their place, up under the title.
    if (info->gameMode != GameMode::LevelMode && resultText && !resultMovedUp) {
        resultMovedUp = true;
        resultText->rectTransform().anchoredPosition.y += RESULT_RISE;
        if (newBestMark)
            if (auto* rect = newBestMark->GetComponent<engine::RectTransform>()) rect->anchoredPosition.y += RESULT_RISE;
    }
}

void GameWonPopupScript::Clicked(int action) {
    Popup::Clicked(action);
    const int levelID = manager::Manager::Instance()->GameInfo->levelID;
    if (action == 1 && levelID <= LAST_LEVEL - 1) {
        PlayPopupFX("Button_18_Pack2");
        loadNextLevel = true;
        Clicked(0);
    } else if (action == 1) {
        Clicked(0);
    } else if (action == 0) {
        PlayPopupFX("Button_18_Pack2");
    } else if (action == 3) {
        PlayPopupFX("Button_18_Pack2");
        replay = true;
        Clicked(0);
    }
}

void GameWonPopupScript::Closed() {
    auto* m = manager::Manager::Instance();
    m->ShowAdd();
    const auto info = m->GameInfo;
    if (loadNextLevel) {
        m->loadGameInfoLevel(info->levelID + 1);
        engine().LoadScene("GameplayScene");
        return;
    }
    if (!replay) {
        engine().LoadScene(MENU_SCENE_NAME);
        return;
    }
    m->ReplayGame();
}

}  // namespace com::tarnwick::varrow::popup
