#pragma once
// The main menu's buttons: the level map, the classic and timed modes, the settings and
// achievements popups, and the coin gift. The gift button (moneyRewardAdObject) is shown once
// the stored moment "MoneyRewardAdDateTime" has come; it plays a rewarded advert, and the
// advert's reward pays 100 coins and moves the moment one minute ahead, which hides the button
// until then.
//
// Each public operation is bound to a menu button in the scene's data; each plays its click
// through the sound manager before it acts.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "kit/util/Ads.h"

class MenuUIScript : public engine::Component {
public:
    static constexpr const char* GAMEPLAY_SCENE_NAME = "GameplayScene";
    static constexpr int32_t MONEY_REWARD = 100;  // coins paid per watched gift advert

    // Scene data.
    engine::Ref<engine::SceneObject> can;  // not read by the menu's operations
    std::string testBackground;            // picture path handed to the settings popup
    engine::Ref<engine::SceneObject> moneyRewardAdObject;  // the coin-gift button

    // Opens "LevelPopup" (the level map).
    void StartGame();
    // Classic settings (no clock limit, 800 objects on 18 x 23), then loads the gameplay scene.
    void StartClassicMode();
    // Timed settings (15 s, 600 objects on 18 x 23), then loads the gameplay scene.
    void StartTimedMode();
    // Relaxed settings (a classic field, no clock shown, nothing to lose), then loads the
    // gameplay scene.
    void StartRelaxedMode();
    // Opens "SettingsPopup" with testBackground.
    void OpenSettingsPopup();
    // Opens "AchievementsPopup" (it fills itself).
    void OpenAchievementsPopup();
    // Opens "DailyPopup", the daily field's calendar with its play button.
    void OpenDailyPopup();
    // Opens "ContinuePopup" when a game was left in play less than 24 hours ago (see
    // Manager::SavedGameToOffer); the menu does it when it starts.
    void OfferSavedGame();
    // Asks for the rewarded advert of the gift; without one ready nothing happens.
    void MoneyRewardAdButton();

    // Every frame: shows the gift button once the stored moment has come (the present moment
    // counts as come, so the first run shows it at once), hides it before.
    void CheckMoneyRewardApp();
    // The advertising wrapper's reward event: for the gift's placement, pays and moves the
    // moment one minute past now; any other placement is not the menu's.
    void GiveAdRewardMoney(const std::string& placement);

protected:
    // Makes the application manager exist.
    void Awake() override;
    // No game settings while the menu is up; listens to the rewards; offers a saved game.
    void Start() override;
    void Update() override;
    // Stops listening to the rewards.
    void OnDestroy() override;

private:
    engine::Ref<com::tarnwick::plinth::util::Ads> rewardSource;  // whose onRewarded we listen to
    int rewardListener = 0;
    bool reportedNoButton = false;
    bool reportedBadTime = false;
};
