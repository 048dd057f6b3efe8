#include "game/popup/GameLostPopupScript.h"

#include <gtest/gtest.h>

#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;

class GameLostPopupScriptTest : public GameplayTest {
protected:
    // A level game lost by time.
    void Lose(float coins) {
        SetCoins(coins);
        frameDt = 0;
        SetLevel({{"apple", 2}});
        LoadGame();
        Play();
        TimeOut();
    }
    void TimeOut() {
        ClearSounds();
        timer->timeRemaining = 0;
        Frames(1);
        ASSERT_TRUE(IsOpen("LostPopup"));
        popup = LostPopup();
        ASSERT_NE(popup, nullptr);
    }
    // The advertising service reports a rewarded video watched to the end; then the popup's
    // animations are waited out.
    void Reward(const std::string& placement) {
        auto* service = manager->Ads->Service();
        InFrame([service, placement] { service->rewardedVideoRewarded.Invoke(placement); });
        UntilPopupsSettle();
    }
    // A press inside a frame once the popup has opened; then its closing animation, if any.
    void Click(int action) {
        UntilPopupsSettle();
        ClearSounds();
        InFrame([this, action] { popup->Clicked(action); });
        UntilPopupsSettle();
    }
    vp::GameLostPopupScript* popup = nullptr;
};

TEST_F(GameLostPopupScriptTest, OpeningPlaysItsSoundAndFindsTheGameController) {
    Lose(100);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_9_Pack2"});
    EXPECT_EQ(popup->gameManager, gm);
    EXPECT_FALSE(popup->allowContinue);
}

TEST_F(GameLostPopupScriptTest, ActionOneAsksForTheExtraTimeVideoAndStaysOpen) {
    Lose(501);
    Click(1);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_20_Pack2"});
    EXPECT_EQ(ads.rewardedShown, std::vector<std::string>{"extraTimeAd"});
    EXPECT_TRUE(IsOpen("LostPopup"));
}

// The time needs more than 500 coins afterwards: an advert watched for nothing was the old way.
TEST_F(GameLostPopupScriptTest, ABalanceThatCannotPayShowsNoVideo) {
    Lose(500);
    Click(1);
    EXPECT_TRUE(ads.rewardedShown.empty());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(IsOpen("LostPopup"));
    EXPECT_EQ(Coins(), 500.0f);
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
}

TEST_F(GameLostPopupScriptTest, WithoutAVideoReadyActionOneChangesNothing) {
    ads.rewardedReady = false;
    Lose(1000);
    Click(1);
    EXPECT_TRUE(ads.rewardedShown.empty());
    EXPECT_TRUE(IsOpen("LostPopup"));
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
}

TEST_F(GameLostPopupScriptTest, AWatchedVideoWithMoreThan500CoinsContinuesTheGameWithTenSeconds) {
    Lose(501);
    Click(1);
    Reward("extraTimeAd");
    EXPECT_FALSE(IsOpen("LostPopup"));
    EXPECT_TRUE(popup->allowContinue);
    EXPECT_EQ(Coins(), 1.0f);
    EXPECT_EQ(timer->timeRemaining, 10.0f);
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_TRUE(click->isClickable);
    EXPECT_TRUE(dragCamera->gameStarted);
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
    EXPECT_EQ(ads.interstitials, 0);
}

TEST_F(GameLostPopupScriptTest, AWatchedVideoWithExactly500CoinsClosesAndLoadsTheMenu) {
    Lose(500);
    manager->ShowAdd();
    manager->ShowAdd();  // the popup's is the third: an interstitial
    Click(1);
    Reward("extraTimeAd");  // the popup closes and, without a continue, the menu loads
    EXPECT_EQ(Coins(), 500.0f);
    EXPECT_EQ(eng->ActiveScene(), "MenuScene");
    EXPECT_EQ(ads.interstitials, 1);
}

TEST_F(GameLostPopupScriptTest, RewardsForOtherPlacementsAreIgnored) {
    Lose(1000);
    Reward("coinGiftAd");
    EXPECT_TRUE(IsOpen("LostPopup"));
    EXPECT_EQ(Coins(), 1000.0f);
    EXPECT_EQ(timer->timeRemaining, 0.0f);
}

TEST_F(GameLostPopupScriptTest, ActionZeroLoadsTheMenu) {
    Lose(1000);
    Click(0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_18_Pack2"});
    EXPECT_EQ(eng->ActiveScene(), "MenuScene");
    EXPECT_EQ(Coins(), 1000.0f);
}

TEST_F(GameLostPopupScriptTest, AContinuedGameLostAgainReusesTheCopyAndChargesOncePerReward) {
    Lose(1600);
    Reward("extraTimeAd");
    ASSERT_EQ(Coins(), 1100.0f);
    ASSERT_TRUE(timer->timerRunning);
    FindOne();
    const engine::Ref<vp::GameLostPopupScript> first = popup;  // a new copy could take a freed one's address
    TimeOut();
    EXPECT_TRUE(first) << "the first copy was destroyed";
    EXPECT_EQ(popup, first.Get());
    EXPECT_FALSE(popup->allowContinue);  // reset by the new opening
    EXPECT_EQ(Generated("corrObjectClick"), 1.0f);  // the second end was evaluated too
    Reward("extraTimeAd");
    EXPECT_EQ(Coins(), 600.0f);
    EXPECT_EQ(timer->timeRemaining, 10.0f);
    EXPECT_TRUE(timer->timerRunning);
}

TEST_F(GameLostPopupScriptTest, LeavingTheSceneRemovesTheRewardHandler) {
    Lose(1000);
    Frames(1);  // the copy's first frame adds the handler
    ASSERT_TRUE(manager->Ads->onRewarded.HasListeners());
    eng->LoadScene("MenuScene");
    EXPECT_FALSE(manager->Ads->onRewarded.HasListeners());
}

}  // namespace
