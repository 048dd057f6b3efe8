// Help for every player, end to end through the real input path: the menu's relaxed button starts
// a game that the autoplayer wins with misses and the free hint, and a relaxed game left in play
// is offered again at the menu by its own name.
#include <string>

#include "E2eFixture.h"
#include "engine/ui/Text.h"
#include "game/gameplay/SlowHint.h"
#include "game/gameplay/TimerScript.h"

namespace varrow_e2e {
namespace {

class HelpE2e : public E2eTest {
protected:
    void OpenMenu() {
        app::GamePlan plan;
        plan.scene = "MenuScene";
        ASSERT_EQ(app::StartGame(Eng(), plan), "");
        Tick(30);
    }
    // A finger tap on a button of the screen (not of a popup).
    void TapScreenButton(const std::string& name) {
        for (engine::Button* b : Eng().FindObjectsOfType<engine::Button>())
            if (b->sceneObject().name == name) {
                touches->Tap(touches->NextFrame(), b->GetComponent<engine::RectTransform>()->ScreenRect().Center());
                Tick(4);
                return;
            }
        FAIL() << "no button " << name;
    }
};

TEST_F(HelpE2e, TheMenusRelaxedButtonStartsAGameWonWithMissesAndHints) {
    OpenMenu();
    TapScreenButton("Relaxed");
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "GameplayScene"; }, 3));
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    app::AutoPlayer& p = AddPlayer();
    p.missRate = 0.3f;
    p.useHints = true;
    p.afterWin = "stay";
    int hintsSeen = 0;
    bool wasActive = false;
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 900, [&] {
        auto* gm = Game();
        auto* hint = gm ? gm->GetComponent<com::tarnwick::varrow::gameplay::SlowHint>() : nullptr;
        const bool active = hint && hint->Active();
        hintsSeen += active && !wasActive;
        wasActive = active;
    }));
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].mode, "relaxed");
    EXPECT_TRUE(games[0].won);
    EXPECT_EQ(games[0].coins, 50);
    EXPECT_EQ(games[0].stars, 0);
    EXPECT_GE(hintsSeen, 1) << "the player asked for the hint through its button";
    EXPECT_TRUE(prefs().HasKey("Mode_RelaxedMode"));
}

TEST_F(HelpE2e, ARelaxedGameLeftInPlayIsOfferedByItsNameAndContinued) {
    StartGame("relaxed");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    Tick(240);  // four seconds of play, past a save
    const float clock = Clock().timeRemaining;
    Eng().SetPaused(true);
    Tick(2);
    touches.reset();
    eng.reset();
    OpenMenu();
    ASSERT_TRUE(WaitForPopup("ContinuePopup", 2));
    const auto* line = PopupController::Existing()->GetPopup("ContinuePopup")->sceneObject().Find("Card/Game/Text");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetComponent<engine::Text>()->text,
              "Relaxed · " + com::tarnwick::varrow::gameplay::TimerScript::Format(clock) + " played");
    TapButton("ContinuePopup", "Continue");
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "GameplayScene"; }, 3));
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    EXPECT_TRUE(Game()->Relaxed());
    EXPECT_TRUE(Game()->resumed);
    EXPECT_EQ(Clock().timeRemaining, clock);
    EXPECT_FALSE(Game()->extraTimeButton->ActiveSelf());
}

}  // namespace
}  // namespace varrow_e2e
