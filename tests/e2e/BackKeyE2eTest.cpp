// The back key pressed while a popup is still closing waits for the close: the game is then in
// play and the press pauses it under the return popup. It never runs under the return popup.
#include <string>

#include "E2eFixture.h"

namespace varrow_e2e {
namespace {

class BackKeyWhileClosing : public E2eTest {
protected:
    void Begin() {
        prefs().SetInt("firstPlayHintSeen", 1);  // the first game's hint would hold the clock
        StartGame("level", 1);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    }
    // The state of each of the next frames is one of the two allowed ones.
    void ExpectNeverRunningUnderTheReturnPopup(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / FRAME); i < n; ++i) {
            Tick();
            const bool returnOpen = OpenPopup() == "ReturnPopup";
            ASSERT_FALSE(returnOpen && (Clock().timerRunning || Game()->clickScript->isClickable))
                << "frame " << i << ": the game runs under the return popup";
        }
    }
    // Ticks until the named popup has left the open list but is still on screen (closing).
    bool UntilClosing(const std::string& popup, float seconds) {
        engine::SceneObject* copy = &PopupController::Existing()->GetPopup(popup)->sceneObject();
        return RunUntil([&] { return OpenPopup() != popup && copy->ActiveInHierarchy(); }, seconds);
    }
};

TEST_F(BackKeyWhileClosing, AfterPlayTheGameStartsAndThenTheWaitingPressPausesIt) {
    Begin();
    TapButton("StartGamePopup", "Play");  // the tap, then a few frames of the closing animation
    ASSERT_TRUE(PopupController::Existing()->GetPopup("StartGamePopup")->sceneObject().ActiveInHierarchy())
        << "the popup closed before the back key could come";
    Eng().input().PressBack();
    ExpectNeverRunningUnderTheReturnPopup(1.0f);
    EXPECT_EQ(OpenPopup(), "ReturnPopup");
    EXPECT_FALSE(Clock().timerRunning);
    EXPECT_FALSE(Game()->clickScript->isClickable);
    // The next press resumes.
    const float paused = Clock().timeRemaining;
    Eng().input().PressBack();
    Tick(60);
    EXPECT_EQ(OpenPopup(), "");
    EXPECT_LT(Clock().timeRemaining, paused);
}

TEST_F(BackKeyWhileClosing, AfterAPaidContinueTheWaitingPressPausesWithTheBoughtSeconds) {
    prefs().SetFloat("coins", 1000.0f);
    Begin();
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    Clock().timeRemaining = 0.05f;
    ASSERT_TRUE(WaitForPopup("LostPopup", 2));
    TapButton("LostPopup", "ExtraTime");
    ASSERT_TRUE(UntilClosing("LostPopup", 3)) << "the advert's reward did not close the popup";
    Eng().input().PressBack();
    ExpectNeverRunningUnderTheReturnPopup(1.0f);
    EXPECT_EQ(OpenPopup(), "ReturnPopup");
    EXPECT_FALSE(Clock().timerRunning);
    EXPECT_GT(Clock().timeRemaining, 9.5f);
}

TEST_F(BackKeyWhileClosing, AfterResumeTheGamePausesAgainUnderTheReturnPopup) {
    Begin();
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable && OpenPopup().empty(); }, 2));
    Tick(30);
    Eng().input().PressBack();
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    TapButton("ReturnPopup", "Resume");  // the game goes on at the click, while the popup closes
    Eng().input().PressBack();
    ExpectNeverRunningUnderTheReturnPopup(1.5f);
    EXPECT_EQ(OpenPopup(), "ReturnPopup");
    EXPECT_FALSE(Clock().timerRunning);
    const float paused = Clock().timeRemaining;
    TapButton("ReturnPopup", "Resume");
    Tick(60);
    EXPECT_EQ(OpenPopup(), "");
    EXPECT_LT(Clock().timeRemaining, paused);
}

}  // namespace
}  // namespace varrow_e2e
