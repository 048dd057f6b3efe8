// The window losing its focus, as the desktop backend reports it: a game in play is paused under
// the return popup (the player comes back to a paused game, not to one that only stopped its
// clock), and a touch held across the loss is cancelled, never finished as a tap. So is a touch
// the system takes over, which SDL reports as a lift and the host as a cancel.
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
    // Where a copy of the current target shows on screen clear of the HUD.
    std::optional<engine::Vec2> VisibleTarget() {
        engine::Camera* cam = Eng().MainCamera();
        for (const auto& o : *Game()->objectGenerator->ActiveObjects().Find(Game()->CurrentTarget())) {
            if (!o || o->sceneObject().DestroyPending()) continue;
            const engine::Vec3 p = cam->WorldToScreenPoint(o->transform().Position());
            const engine::Vec2 at{p.x, p.y};
            if (at.x > 40 && at.y > 40 && at.x < Eng().ScreenWidth() - 40 && at.y < Eng().ScreenHeight() - 40 &&
                Eng().ui().RaycastAll(at).empty())
                return at;
        }
        return std::nullopt;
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

TEST_F(FocusLoss, APressOnACopyHeldAcrossTheLossIsNoFind) {
    Begin();
    Play();
    const auto at = VisibleTarget();
    ASSERT_TRUE(at) << "no copy of the target on screen";
    for (bool mouse : {true, false}) {
        if (mouse) sdl->MouseDown(*at);
        else sdl->FingerDown(7, *at);
        Tick(2);
        Away(10);
        if (mouse) sdl->MouseUp(*at);
        else sdl->FingerUp(7, *at);
        Tick(4);
        EXPECT_EQ(Game()->clickedCorrectObjectCount, 0) << (mouse ? "mouse" : "finger");
        ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
        TapButton("ReturnPopup", "Resume");
        Tick(40);
    }
    // The same press, not interrupted, finds.
    sdl->FingerDown(8, *at);
    Tick(2);
    sdl->FingerUp(8, *at);
    Tick(4);
    EXPECT_EQ(Game()->clickedCorrectObjectCount, 1);
}

TEST_F(FocusLoss, ATouchOnACopyTheSystemTookOverIsNoFind) {
    Begin();
    Play();
    const auto at = VisibleTarget();
    ASSERT_TRUE(at) << "no copy of the target on screen";
    for (bool cancelFirst : {false, true}) {
        sdl->FingerDown(9, *at);
        Tick(2);
        if (cancelFirst) sdl->FingerCancelled(9);
        sdl->FingerUp(9, *at);  // SDL's report of the takeover
        if (!cancelFirst) sdl->FingerCancelled(9);
        Tick(4);
        EXPECT_EQ(Game()->clickedCorrectObjectCount, 0) << (cancelFirst ? "cancel, then lift" : "lift, then cancel");
    }
    EXPECT_TRUE(Game()->InPlay());
}

}  // namespace
}  // namespace varrow_e2e
