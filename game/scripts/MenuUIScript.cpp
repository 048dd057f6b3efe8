/*
 * Handles the main menu's button presses and the timing of the coin gift. A handler plays its
 * click, then either opens a popup through Popups() or puts the game settings into the manager and
 * loads the gameplay scene, which needs them in place first. The gift runs in a loop through the
 * config: CheckMoneyRewardApp reads the stored moment each frame to show or hide the button, the
 * button asks for an advert, and the advert's reward event pays and writes a new moment. Start
 * connects that event and OnDestroy disconnects it.
 */
#include "game/scripts/MenuUIScript.h"

#include <chrono>
#include <optional>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/config/Config.h"
#include "game/config/Constants.h"
#include "game/config/GameMode.h"
#include "game/manager/Manager.h"
#include "game/manager/SoundManager.h"
#include "game/popup/AchievementsPopup.h"
#include "game/popup/ContinuePopup.h"
#include "game/popup/DailyPopup.h"
#include "game/popup/LevelPopup.h"
#include "game/popup/SettingsPopup.h"
#include "kit/popup/PopupController.h"

using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::Constants;
using com::tarnwick::varrow::config::GameMode;
using com::tarnwick::varrow::manager::Manager;
using com::tarnwick::varrow::manager::SoundManager;
using com::tarnwick::varrow::popup::AchievementsPopup;
using com::tarnwick::varrow::popup::ContinuePopup;
using com::tarnwick::varrow::popup::LevelPopup;
using com::tarnwick::varrow::popup::SettingsPopup;

namespace {
constexpr const char* MENU_SOUND = "Button_18_Pack2";
constexpr const char* GIFT_SOUND = "Button_1_Pack2";
// Used twice: as the wait after a payment and as the furthest a stored moment may lie ahead before
// CheckMoneyRewardApp rejects it. One constant keeps a freshly written moment within the limit.
constexpr std::chrono::minutes GIFT_INTERVAL{1};  // from one paid gift to the next

// Without a sound manager the click is skipped silently, so handlers can call this before their
// own null checks.
void Play(const char* name) {
    if (SoundManager* s = SoundManager::Instance()) s->PlayFX(name, false, 3.0f);
}

// Throws instead of returning null, so callers can chain Open directly; the exception leaves the
// handler before any popup is requested.
PopupController& Popups() {
    PopupController* controller = PopupController::Instance();
    if (!controller) throw std::runtime_error("MenuUIScript: the popup controller is gone (the application is quitting)");
    return *controller;
}
}  // namespace

void MenuUIScript::Awake() { Manager::Instance(); }

void MenuUIScript::Start() {
    Manager* manager = Manager::Instance();
    if (!manager) return;
    manager->GameInfo = nullptr;
    if (manager->Ads) {
        rewardSource = manager->Ads;
        // The lambda captures this, so the listener must not outlive the component. The returned
        // number is kept because OnDestroy needs it to remove exactly this listener.
        rewardListener =
            manager->Ads->onRewarded.Add([this](const std::string& placement) { GiveAdRewardMoney(placement); }, this);
    }
    // Start carries on without the button, and CheckMoneyRewardApp then returns at once each
    // frame.
    if (!moneyRewardAdObject && !reportedNoButton) {
        reportedNoButton = true;
        engine::Log::Warning("MenuUIScript: " + sceneObject().name +
                             " has no coin-gift button (moneyRewardAdObject); the gift is not offered");
    }
    OfferSavedGame();
}

void MenuUIScript::OpenDailyPopup() {
    Play(MENU_SOUND);
    Popups().Open<com::tarnwick::varrow::popup::DailyPopup>("DailyPopup",
                                                           [](com::tarnwick::varrow::popup::DailyPopup* p) { p->Initialize(); });
}

void MenuUIScript::OfferSavedGame() {
    Manager* manager = Manager::Instance();
    if (!manager) return;
    std::optional<com::tarnwick::varrow::config::SavedGame> saved = manager->SavedGameToOffer();
    if (!saved) return;
    // The saved game is copied into the lambda, which therefore does not depend on the local
    // optional still existing when it runs.
    Popups().Open<ContinuePopup>("ContinuePopup", [game = *saved](ContinuePopup* p) { p->Initialize(game); });
}

void MenuUIScript::Update() { CheckMoneyRewardApp(); }

void MenuUIScript::OnDestroy() {
    // At quit the wrapper may be gone before us; the handle then reads as none.
    if (com::tarnwick::plinth::util::Ads* ads = rewardSource.Get()) ads->onRewarded.Remove(rewardListener);
    rewardSource = nullptr;
}

void MenuUIScript::StartGame() {
    Play(MENU_SOUND);
    // A local copy lets the lambda hold the string itself rather than this.
    const std::string background = testBackground;
    Popups().Open<LevelPopup>("LevelPopup", [background](LevelPopup* p) { p->Initialize(background); });
}

void MenuUIScript::StartClassicMode() {
    Play(MENU_SOUND);
    Manager* manager = Manager::Instance();
    if (!manager) return;
    // The 0.0f stands where StartTimedMode passes its game time.
    manager->SetGameInfo(GameMode::ClassicMode, 0.0f, Constants::CLASSIC_OBJECT_AMOUNT,
                         static_cast<float>(Constants::CLASSIC_WIDTH), static_cast<float>(Constants::CLASSIC_HEIGHT),
                         Constants::CLASSIC_ID_COUNT, std::nullopt, std::nullopt, 0, std::nullopt);
    engine().LoadScene(GAMEPLAY_SCENE_NAME);
}

void MenuUIScript::StartTimedMode() {
    Play(MENU_SOUND);
    Manager* manager = Manager::Instance();
    if (!manager) return;
    manager->SetGameInfo(GameMode::TimedMode, Constants::TIMED_GAME_TIME, Constants::TIMED_OBJECT_AMOUNT,
                         static_cast<float>(Constants::TIMED_WIDTH), static_cast<float>(Constants::TIMED_HEIGHT),
                         Constants::TIMED_ID_COUNT, std::nullopt, std::nullopt, 0, std::nullopt);
    engine().LoadScene(GAMEPLAY_SCENE_NAME);
}

void MenuUIScript::StartRelaxedMode() {
    Play(MENU_SOUND);
    Manager* manager = Manager::Instance();
    if (!manager) return;
    // The manager prepares the relaxed settings itself, but as in the other modes this has to come
    // before the scene load.
    manager->LoadGameInfoRelaxed();
    engine().LoadScene(GAMEPLAY_SCENE_NAME);
}

void MenuUIScript::OpenSettingsPopup() {
    Play(MENU_SOUND);
    const std::string background = testBackground;
    Popups().Open<SettingsPopup>("SettingsPopup", [background](SettingsPopup* p) { p->Initialize(background); });
}

void MenuUIScript::OpenAchievementsPopup() {
    Play(MENU_SOUND);
    Popups().Open<AchievementsPopup>("AchievementsPopup", [](AchievementsPopup*) {});
}

void MenuUIScript::MoneyRewardAdButton() {
    Play(GIFT_SOUND);
    Manager* manager = Manager::Instance();
    // Nothing is paid here. The placement passed is the one GiveAdRewardMoney compares against, so
    // both must use the same constant.
    if (manager && manager->Ads) manager->Ads->ShowRewardBasedVideo(Constants::MONEY_REWARD_AD);
}

void MenuUIScript::CheckMoneyRewardApp() {
    if (!moneyRewardAdObject) return;
    // Read afresh every frame, so a moment written by GiveAdRewardMoney takes effect at the next
    // check without any notification.
    const std::string text = Config::Instance()->GetMoneyRewardAdDateTime();
    const std::optional<Config::TimePoint> due = Config::ParseDateTime(text);
    // Unreadable text leaves due empty, which the last test below treats as come. The flag keeps
    // the warning from repeating every frame.
    if (!due && !reportedBadTime) {
        reportedBadTime = true;
        engine::Log::Warning("MenuUIScript: the coin-gift time " + engine::Log::Quote(text) + " is not a date-time; the gift is offered");
    }
    // A gift is never more than one interval away: a later time was written by a clock that was
    // wrong then (or is now), so the gift is due and the time is set to now.
    const Config::TimePoint now = Config::Now();
    // With the clock at 12:00:00, a stored 12:00:40 is an ordinary wait, 12:01:00 is exactly the
    // limit and still accepted, and 12:05:00 is replaced by 12:00:00.
    if (due && *due > now + GIFT_INTERVAL) {
        engine::Log::Warning("MenuUIScript: the coin-gift time " + engine::Log::Quote(text) + " is more than " +
                             std::to_string(GIFT_INTERVAL.count()) + " minute(s) ahead of the clock; the gift is offered now");
        // Storing the present moment lets following frames take the normal path instead of warning
        // again.
        Config::Instance()->SetNextMoneyRewardAdDateTime(Config::FormatDateTime(now));
        moneyRewardAdObject->SetActive(true);
        return;
    }
    // Not earlier than the moment: the moment itself counts, so a first run, whose moment is the
    // present second, shows the button even on a whole second.
    if (!due || now >= *due)
        moneyRewardAdObject->SetActive(true);
    else if (moneyRewardAdObject->ActiveSelf())
        moneyRewardAdObject->SetActive(false);
}

void MenuUIScript::GiveAdRewardMoney(const std::string& placement) {
    if (placement != Constants::MONEY_REWARD_AD) return;
    Manager* manager = Manager::Instance();
    // Leaving here keeps the stored moment unchanged, so a reward that could not be paid does not
    // start the wait.
    if (!manager || !manager->CoinSystem()) return;
    manager->CoinSystem()->AddCoins(MONEY_REWARD);
    // The wait counts from the payment, not from the button press: a reward at 12:00:30 sets
    // 12:01:30.
    Config::Instance()->SetNextMoneyRewardAdDateTime(Config::FormatDateTime(Config::Now() + GIFT_INTERVAL));
}
