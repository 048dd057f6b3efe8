// The window losing its focus, as the desktop backend reports it: a game in play is paused under
// the return popup (the player comes back to a paused game, not to one that only stopped its
// clock), and a touch held across the loss is cancelled, never finished as a tap.
#include "E2eFixture.h"
#include "SdlInput.h"

namespace varrow_e2e {
namespace {

class FocusLoss : public E2eTest {
protected:
    void Begin() {
        sdl = std::make_unique<SdlInput>(Eng());
        prefs().SetInt("firstPlayHintSeen", 1);  // the first game's hint would hold the clock
        StartGame("level", 1);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    }
    void Play() {
        TapButton("StartGamePopup", "Play");
        ASSERT_TRUE(RunUntil([&] { return Game()->InPlay() && OpenPopup().empty(); }, 3));
        Tick(30);
    }
    // The window away for `frames` frames (a paused app still runs frames now and then).
    void Away(int frames) {
        sdl->FocusLost();
        Tick(frames);
        sdl->FocusGained();
    }
    std::unique_ptr<SdlInput> sdl;
};

TEST_F(FocusLoss, InPlayTheGameIsPausedUnderTheReturnPopupWhenThePlayerComesBack) {
    Begin();
    Play();
    const float clock = Clock().timeRemaining;
    Away(20);
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2)) << "the game only stopped its clock";
    EXPECT_FALSE(Clock().timerRunning);
    EXPECT_FALSE(Game()->clickScript->isClickable);
    EXPECT_EQ(Clock().timeRemaining, clock);
    EXPECT_TRUE(prefs().HasKey("gameInPlay"));
    TapButton("ReturnPopup", "Resume");
    Tick(60);
    EXPECT_EQ(OpenPopup(), "");
    EXPECT_LT(Clock().timeRemaining, clock - 0.9f);
}

TEST_F(FocusLoss, UnderAPopupNothingChangesAndAGameResumedAsItClosesIsPausedAfterIt) {
    Begin();
    Away(5);  // under the start popup: it stays, and the game has not started
    Tick(30);
    EXPECT_EQ(OpenPopup(), "StartGamePopup");
    EXPECT_FALSE(Clock().timerRunning);
    Play();
    Away(5);
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    // Resume goes on at once while the popup closes; the window goes away meanwhile.
    TapButton("ReturnPopup", "Resume");
    ASSERT_TRUE(Clock().timerRunning);
    sdl->FocusLost();
    sdl->FocusGained();
    ASSERT_TRUE(RunUntil([&] { return OpenPopup() == "ReturnPopup"; }, 2));
    Tick(40);
    EXPECT_EQ(OpenPopup(), "ReturnPopup");
    EXPECT_FALSE(Clock().timerRunning);
    // And it is the one popup: Resume closes it for good.
    TapButton("ReturnPopup", "Resume");
    Tick(60);
    EXPECT_EQ(OpenPopup(), "");
    EXPECT_TRUE(Clock().timerRunning);
    EXPECT_FALSE(PopupController::Existing()->GetPopup("ReturnPopup")->sceneObject().ActiveSelf());
}

}  // namespace
}  // namespace varrow_e2e
