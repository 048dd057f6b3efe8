/*
 * Runs the popup of a lost game up to the scene that follows it. Clicks and the advert reward
 * record the player's choice in allowContinue or retry and close the popup; Closed() then reads
 * those flags and resumes, replays or goes to the menu. Initialize has to run first, since it
 * finds the game controller and clears both flags. Extra time is granted when the reward arrives,
 * not at the click.
 */
#include "game/popup/GameLostPopupScript.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "game/config/Config.h"
#include "game/config/LanguageKeys.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "game/popup/PopupSound.h"
#include "game/popup/ResultText.h"
#include "kit/popup/PopupController.h"
#include "kit/ui/LanguageController.h"

namespace com::tarnwick::varrow::popup {

void GameLostPopupScript::Initialize(const std::string&) {
    PlayPopupFX("Button_9_Pack2");
    engine::SceneObject* holder = engine().FindByName("GameManager");
    gameManager = holder ? holder->GetComponent<manager::GameManagerScript>() : nullptr;
    // Granting time and resuming both need the controller, so a scene without one stops here.
    if (!gameManager) throw std::runtime_error("LostPopup: no scene object 'GameManager' with a game controller");
    allowContinue = false;
    retry = false;
    ShowExtraTimeOffer();
}

void GameLostPopupScript::ShowExtraTimeOffer() {
    const bool canPay = manager::GameManagerScript::CanBuyExtraTime();
    if (extraTimeButton) extraTimeButton->interactable = canPay;
    if (extraTimeNeeds) {
        extraTimeNeeds->Change(config::LanguageKeys::POWER_UP_NEEDS_MORE_COINS, {std::to_string(manager::GameManagerScript::POWER_UP_PRICE)}, false);
        // The reason line and the button are driven by the same test, so exactly one of them is
        // active: the line shows only when the price cannot be paid.
        extraTimeNeeds->sceneObject().SetActive(!canPay);
    }
}

void GameLostPopupScript::Start() {
    auto* m = manager::Manager::Instance();
    if (!m || !m->Ads) return;
    rewardListener = m->Ads->onRewarded.Subscribe([this](const std::string& p) { AddExtraTimeWithAd(p); });
}

void GameLostPopupScript::AddExtraTimeWithAd(const std::string& placement) {
    // The event carries the placement that was rewarded; a reward for another advert must not
    // grant time here.
    if (placement != EXTRA_TIME_AD) return;
    // The controller can still refuse the time. The popup closes either way, but Closed() resumes
    // the game only on true.
    allowContinue = gameManager && gameManager->GetExtraTime();
    if (auto* controller = com::tarnwick::plinth::popup::PopupController::Instance()) controller->Close();
}

void GameLostPopupScript::ShowResult(int finds, int misses, bool newBest) {
    if (!resultText) return;
    const auto info = manager::Manager::Instance()->GameInfo;
    if (!info || info->gameMode != config::GameMode::TimedMode) {
        resultText->text.clear();
        return;
    }
    auto* config = config::Config::Instance();
    // A new best is these finds: the mark says it instead of repeating the number, so the line
    // fits the card in either language.
    const std::optional<int> best = !newBest && config ? config->BestTimedFinds() : std::nullopt;
    resultText->text = ResultText::Finds(finds, misses, best);
    if (newBest) resultText->text += "   " + ResultText::NewBest();
}

void GameLostPopupScript::Clicked(int action) {
    Popup::Clicked(action);
    if (action == MENU) {
        PlayPopupFX("Button_18_Pack2");
    } else if (action == EXTRA_TIME) {
        // The advert is only worth watching when the balance can then pay for the time.
        if (!manager::GameManagerScript::CanBuyExtraTime()) {
            // Brings the button and the reason line up to date with the balance; the popup stays
            // open for another choice.
            ShowExtraTimeOffer();
            return;
        }
        PlayPopupFX("Button_20_Pack2");
        if (auto* m = manager::Manager::Instance(); m && m->Ads) m->Ads->ShowRewardBasedVideo(EXTRA_TIME_AD);
    } else if (action == RETRY) {
        PlayPopupFX("Button_18_Pack2");
        retry = true;
        // The base method is called directly, so the MENU branch above does not play its sound a
        // second time.
        Popup::Clicked(MENU);  // closes; Closed() starts the game again
    }
}

void GameLostPopupScript::Closed() {
    // Resuming stays in the current scene and returns before ShowAdd(), so no further advert is
    // asked for.
    if (allowContinue && gameManager) {
        gameManager->StartGame();
        return;
    }
    auto* m = manager::Manager::Instance();
    if (m) m->ShowAdd();
    // When ReplayGame() returns false, the menu is loaded as if no retry had been chosen.
    if (retry && m && m->ReplayGame()) return;
    engine().LoadScene(MENU_SCENE_NAME);
}

}  // namespace com::tarnwick::varrow::popup
