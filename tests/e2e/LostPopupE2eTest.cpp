// The lost popup: its continue shows the price and, when the balance cannot pay, is disabled with
// the reason and plays no advert; Retry plays the same level again.
#include <string>

#include "E2eFixture.h"
#include "kit/ui/LanguageController.h"
#include "kit/util/AdOverlay.h"

namespace varrow_e2e {
namespace {

class LostPopup : public E2eTest {
protected:
    // A level 1 game lost by twelve misses (each 10 s off the 120).
    void LoseLevelOne() {
        StartGame("level", 1);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
        TapButton("StartGamePopup", "Play");
        ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
        for (int miss = 0; miss < 12; ++miss) {
            const auto at = VisibleNonTarget();
            ASSERT_TRUE(at) << "no other kind on screen";
            touches->Tap(touches->NextFrame(), *at);
            Tick(6);
        }
        ASSERT_TRUE(WaitForPopup("LostPopup", 2));
        rewards = 0;
        Manager::Instance()->Ads->onRewarded.Add([this](const std::string&) { ++rewards; });
    }
    engine::Button* ExtraTime() {
        for (engine::Button* b : PopupController::Existing()->GetPopup("LostPopup")->sceneObject().GetComponentsInChildren<engine::Button>())
            if (b->sceneObject().name == "ExtraTime") return b;
        return nullptr;
    }
    // The reason line under the continue button, "" while it is hidden.
    std::string Reason() {
        engine::SceneObject* o = PopupController::Existing()->GetPopup("LostPopup")->sceneObject().Find("Card/ExtraTimeNeeds");
        if (!o || !o->ActiveInHierarchy()) return "";
        return o->GetComponent<com::tarnwick::plinth::ui::LanguageController>()->CurrentText();
    }
    int rewards = 0;
};

struct BalanceCase {
    float coins;
    const char* language;
    const char* reason;
};

class LostPopupBalance : public LostPopup, public ::testing::WithParamInterface<BalanceCase> {};

// Extra time needs more than 500 coins. Below that the advert used to play and then leave the
// player on the menu with nothing; now the button says why and nothing plays.
TEST_P(LostPopupBalance, TheContinueCannotBeBoughtBelow501Coins) {
    const BalanceCase c = GetParam();
    prefs().SetFloat("coins", c.coins);
    Eng();
    Language::SetLanguage(c.language);
    LoseLevelOne();
    ASSERT_NE(ExtraTime(), nullptr);
    EXPECT_FALSE(ExtraTime()->IsInteractable());
    EXPECT_EQ(Reason(), c.reason);

    TapButton("LostPopup", "ExtraTime");
    Tick(120);
    EXPECT_EQ(rewards, 0) << "an advert played";
    auto* local = dynamic_cast<LocalAdService*>(Manager::Instance()->Ads->Service());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->NowShowing(), LocalAdService::Showing::Nothing);
    EXPECT_EQ(OpenPopup(), "LostPopup");
    EXPECT_EQ(Eng().ActiveScene(), "GameplayScene");
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_FALSE(Game()->clickScript->isClickable);
    EXPECT_EQ(Clock().timeRemaining, 0.0f);
    // The other buttons still work.
    TapButton("LostPopup", "Menu");
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "MenuScene"; }, 5));
}

INSTANTIATE_TEST_SUITE_P(Balances, LostPopupBalance,
                         ::testing::Values(BalanceCase{100, "en", "Needs more than 500 coins"}, BalanceCase{100, "tr", "500 altından fazlası gerekli"},
                                           BalanceCase{500, "en", "Needs more than 500 coins"}),
                         [](const auto& info) { return info.param.language + std::to_string(static_cast<int>(info.param.coins)); });

TEST_F(LostPopup, With501CoinsTheAdvertBuysTenSeconds) {
    prefs().SetFloat("coins", 501.0f);
    LoseLevelOne();
    EXPECT_TRUE(ExtraTime()->IsInteractable());
    EXPECT_EQ(Reason(), "");
    TapButton("LostPopup", "ExtraTime");
    ASSERT_TRUE(RunUntil([&] { return OpenPopup().empty() && Game()->clickScript->isClickable; }, 5));
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Coins(), 1.0f);
    EXPECT_TRUE(Clock().timerRunning);
    EXPECT_GT(Clock().timeRemaining, 9.0f);
}

// The advert stand-in's screen used to be in English whatever the game's language.
TEST_F(LostPopup, TheAdvertScreenSpeaksTheGamesLanguage) {
    LocalAdService::SetDefaultMode(LocalAdService::Mode::Local);  // an advert that stays on screen
    prefs().SetFloat("coins", 1000.0f);
    Eng();
    Language::SetLanguage("tr");
    LoseLevelOne();
    ASSERT_TRUE(RunUntil([&] { return Manager::Instance()->Ads->HasRewardedVideo(); }, 3));
    TapButton("LostPopup", "ExtraTime");
    auto* overlay = Eng().FindObjectOfType<com::tarnwick::plinth::util::AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(RunUntil([&] { return overlay->Visible(); }, 2));
    EXPECT_EQ(overlay->KindText(), "Ödüllü video");
    EXPECT_EQ(overlay->CloseText(), "Kapat (ödülsüz)");
}

TEST_F(LostPopup, RetryPlaysTheSameLevelAgainFromTheStart) {
    LoseLevelOne();
    // A handle, not an address: the new game may be given the freed game's memory.
    const engine::Ref<GameManagerScript> lost = Game();
    TapButton("LostPopup", "Retry");
    ASSERT_TRUE(RunUntil([&] { return Game() && !lost && OpenPopup() == "StartGamePopup"; }, 5)) << "no new game";
    EXPECT_EQ(Eng().ActiveScene(), "GameplayScene");
    EXPECT_EQ(Game()->gameInfo->levelID, 1);
    EXPECT_EQ(Game()->clickedCorrectObjectCount, 0);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    EXPECT_TRUE(Clock().timerRunning);
    EXPECT_GT(Clock().timeRemaining, 119.0f);
    // Played to the end, it is won and stored as level 1's result.
    AddPlayer();
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 60));
    EXPECT_TRUE(games[0].won);
    EXPECT_EQ(games[0].level, 1);
    EXPECT_EQ(prefs().GetString("Status_1"), "true");
}

}  // namespace
}  // namespace varrow_e2e
