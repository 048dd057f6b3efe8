/*
 * Drives the menu in a running engine and checks the timed coin gift, the settings each direct
 * mode hands to the game scene, and the popups the buttons open. The gift's due time lives in the
 * preferences as text, which some tests write before Eng() starts the engine and read back
 * afterwards. The gift tests move the fixture's `now` by hand and then tick, so that the menu
 * judges the button again. Rewards reach the menu through the manager's onRewarded event, which it
 * listens to while its scene is loaded.
 */
#include "game/scripts/MenuUIScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "game/config/Constants.h"
#include "game/config/GameMode.h"
#include "tests/game/menu/MenuFixture.h"

namespace {

using namespace varrow_test::menu;
using com::tarnwick::varrow::config::Constants;
using com::tarnwick::varrow::config::GameMode;
using engine::LogLevel;
using std::chrono::seconds;

class MenuUIScriptTest : public varrow_test::MenuTest {
protected:
    float Coins() { return Mgr().CoinSystem()->Coins(); }
    // An absent key is read as "" and goes through the same parser as a stored time. Tests assert
    // that the result holds a value before they dereference it.
    std::optional<Config::TimePoint> StoredGiftTime() {
        return Config::ParseDateTime(prefs().GetString(Constants::MONEY_REWARD_AD_TITLE, ""));
    }
};

TEST_F(MenuUIScriptTest, AFirstRunOffersTheGiftFromTheFirstFrame) {
    // The clock stands on a whole second, so the stored-time text equals the present moment.
    Eng();
    EXPECT_FALSE(prefs().HasKey(Constants::MONEY_REWARD_AD_TITLE));
    EXPECT_TRUE(GiftButton().ActiveSelf());
    // Moves off the whole second, so the offer is checked both when the present equals its text
    // form and when it lies a fraction past it.
    now += std::chrono::milliseconds(400);
    Tick();
    EXPECT_TRUE(GiftButton().ActiveSelf());
}

TEST_F(MenuUIScriptTest, AWatchedGiftPaysAHundredAndComesBackAMinuteLater) {
    Eng();
    const float before = Coins();
    engine::Button* gift = GiftButton().GetComponent<engine::Button>();
    Tick(3);  // the advertising stand-in has initialised and loaded a video
    gift->Click();
    EXPECT_EQ(Plays("Button_1_Pack2"), 1);
    Tick(3);  // the video plays to its end and rewards
    EXPECT_EQ(Coins(), before + 100);
    ASSERT_TRUE(StoredGiftTime());
    // Ticks leave `now` where it is, so the due time is exactly one minute ahead although several
    // frames have run.
    EXPECT_EQ(*StoredGiftTime(), now + std::chrono::minutes(1));
    EXPECT_FALSE(GiftButton().ActiveSelf());

    // The boundary from both sides: after 59 seconds one is still missing, and after 60 the due
    // time equals the present, which already counts as due.
    now += seconds(59);
    Tick();
    EXPECT_FALSE(GiftButton().ActiveSelf());
    now += seconds(1);
    Tick();
    EXPECT_TRUE(GiftButton().ActiveSelf());
    EXPECT_EQ(Coins(), before + 100);  // nothing more without another advert
}

TEST_F(MenuUIScriptTest, ARewardForAnotherPlacementChangesNothingHere) {
    Eng();
    const float before = Coins();
    // Raising the event directly leaves the advert out, so the placement name alone decides. No
    // time may be stored either, or the button would hide for a gift that was not paid.
    Mgr().Ads->onRewarded.Invoke("extraTimeAd");
    Tick();
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(prefs().HasKey(Constants::MONEY_REWARD_AD_TITLE));
    EXPECT_TRUE(GiftButton().ActiveSelf());
}

TEST_F(MenuUIScriptTest, AStoredTimeThatNoLongerParsesOffersTheGiftAndIsRepairedByTheNext) {
    Store(Constants::MONEY_REWARD_AD_TITLE, "03/01/2025 12:01:00");  // another culture's form
    Eng();
    EXPECT_TRUE(GiftButton().ActiveSelf());
    Tick(10);
    EXPECT_TRUE(GiftButton().ActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);  // read every frame, reported once
    EXPECT_TRUE(log.Contains("MoneyRewardAdDateTime", LogLevel::Warning));

    Mgr().Ads->onRewarded.Invoke(Constants::MONEY_REWARD_AD);
    Tick();
    EXPECT_TRUE(StoredGiftTime());
    EXPECT_FALSE(GiftButton().ActiveSelf());
}

// A time set by a clock that ran far ahead (a gift taken with the clock at 2100) would hide the
// button for years: more than one interval ahead is due now, said once, and rewritten.
TEST_F(MenuUIScriptTest, AStoredTimeFarAheadIsDueNowAndRewritten) {
    struct Case {
        Config::TimePoint::duration ahead;
        bool due;
    };
    // 61 seconds is one more than the interval, so it is due and rewritten to `now`. Exactly 60 is
    // what a gift taken this instant stores, so it has to be kept and the button stays hidden.
    for (const Case c : {Case{std::chrono::hours(24 * 365 * 75), true}, Case{std::chrono::seconds(61), true},
                         Case{std::chrono::seconds(60), false}, Case{std::chrono::seconds(30), false}}) {
        SCOPED_TRACE(std::chrono::duration_cast<seconds>(c.ahead).count());
        eng.reset();
        Config::SetClock([this] { return now; });
        Store(Constants::MONEY_REWARD_AD_TITLE, Config::FormatDateTime(now + c.ahead));
        log.Clear();
        Eng();
        Tick(5);
        EXPECT_EQ(GiftButton().ActiveSelf(), c.due);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.due ? 1u : 0u);
        ASSERT_TRUE(StoredGiftTime());
        EXPECT_EQ(*StoredGiftTime(), c.due ? now : now + c.ahead);
    }
}

TEST_F(MenuUIScriptTest, TheDirectModesBuildTheirSettingsAndLoadTheGame) {
    struct Case {
        const char* name;
        void (MenuUIScript::*button)();
        GameMode mode;
        float gameTime;
        int objects;
    };
    const Case cases[] = {
        {"classic", &MenuUIScript::StartClassicMode, GameMode::ClassicMode, 0.0f, 800},
        {"timed", &MenuUIScript::StartTimedMode, GameMode::TimedMode, 15.0f, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.reset();
        Config::SetClock([this] { return now; });
        Eng();
        // No settings exist before a mode is chosen, so the ones checked below come from the press
        // itself.
        EXPECT_EQ(Mgr().GameInfo, nullptr);
        (Menu().*c.button)();
        EXPECT_EQ(Plays("Button_18_Pack2"), 1);
        ASSERT_NE(Mgr().GameInfo, nullptr);
        const auto& info = *Mgr().GameInfo;
        EXPECT_EQ(info.gameMode, c.mode);
        EXPECT_EQ(info.gameTime, c.gameTime);
        EXPECT_EQ(info.howManyObjects, c.objects);
        EXPECT_EQ(info.width, 18.0f);
        EXPECT_EQ(info.height, 23.0f);
        EXPECT_EQ(info.correctIdCount, 5);
        // A direct mode carries no level data: the optional fields must be unset, not merely hold
        // empty lists.
        EXPECT_FALSE(info.correctObjects);
        EXPECT_FALSE(info.correctObjectCounts);
        EXPECT_EQ(info.levelID, 0);
        EXPECT_FALSE(info.starTimes);
        Tick();
        EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
    }
}

TEST_F(MenuUIScriptTest, ReturningToTheMenuClearsTheSettingsAndStopsListeningWhenLeft) {
    Eng();
    Menu().StartClassicMode();
    Tick();
    ASSERT_EQ(eng->ActiveScene(), "GameplayScene");
    EXPECT_EQ(Mgr().Ads->onRewarded.Count(), 0u);  // the menu's listener left with the menu
    const float before = Coins();
    Mgr().Ads->onRewarded.Invoke(Constants::MONEY_REWARD_AD);
    EXPECT_EQ(Coins(), before);
    ASSERT_NE(Mgr().GameInfo, nullptr);

    eng->LoadScene("MenuScene");
    Tick();
    EXPECT_EQ(Mgr().GameInfo, nullptr);
    // Exactly one listener after the return; a second would pay the same gift twice.
    EXPECT_EQ(Mgr().Ads->onRewarded.Count(), 1u);
    Menu().StartTimedMode();
    ASSERT_NE(Mgr().GameInfo, nullptr);
    EXPECT_EQ(Mgr().GameInfo->gameMode, GameMode::TimedMode);
}

TEST_F(MenuUIScriptTest, TheMenuButtonsOpenTheirPopups) {
    Eng();
    // A background of its own, so the settings popup shows the menu's and not its template's.
    Menu().testBackground = "Images/backgrounds/menu";
    // Unlike the direct modes, this button opens a popup and leaves the scene as it is.
    Menu().StartGame();
    EXPECT_TRUE(Popups().IsOpen("LevelPopup"));
    Menu().OpenSettingsPopup();
    EXPECT_TRUE(Popups().IsOpen("SettingsPopup"));
    UntilPutAway(*Popup<LevelPopup>("LevelPopup"));  // one popup at a time
    EXPECT_EQ(Popup<SettingsPopup>("SettingsPopup")->backImage->picture, "Images/backgrounds/menu");
    Menu().OpenAchievementsPopup();
    EXPECT_TRUE(Popups().IsOpen("AchievementsPopup"));
    EXPECT_EQ(Plays("Button_18_Pack2"), 3);
}

}  // namespace
