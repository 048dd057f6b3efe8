// A new player's first game: the one-time hint over the field, and the edges that show where the
// field goes on.
#include "E2eFixture.h"
#include "SdlInput.h"
#include "engine/ui/Image.h"
#include "game/gameplay/FirstPlayHint.h"
#include "game/gameplay/ScrollIndicator.h"

namespace varrow_e2e {
namespace {

using com::tarnwick::varrow::gameplay::FirstPlayHint;
using com::tarnwick::varrow::gameplay::ScrollIndicator;

// Plays the opening of a game as a new player would and checks the one-time hint and the bars at
// the screen edges. Begin brings a game to the point where the field takes touches, and Leave goes
// back to the menu by the on-screen button, so a test can play two games in a row. The stored key
// firstPlayHintSeen links those games: the first touch on the field writes it, and later games
// read it. Tests therefore check or set that key between or before calls to Begin.
class E2eFirstPlay : public E2eTest {
protected:
    void Begin(const std::string& mode = "level") {
        StartGame(mode, 1);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
        TapButton("StartGamePopup", "Play");
        ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable && OpenPopup().empty(); }, 3));
        // Gives the hint and the edge bars two frames to run before a test reads them.
        Tick(2);
    }
    // Searched anew on every call, because each game has its own scene and a kept pointer would
    // not outlive it.
    FirstPlayHint* Hint() { return Eng().FindObjectOfType<FirstPlayHint>(); }
    engine::Vec2 Mid() { return {Eng().ScreenWidth() * 0.5f, Eng().ScreenHeight() * 0.5f}; }
    void Leave() {
        engine::SceneObject* back = Eng().FindByName("Return");
        touches->Tap(touches->NextFrame(), back->GetComponent<engine::RectTransform>()->ScreenRect().Center());
        Tick(4);
        ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
        TapButton("ReturnPopup", "Leave");
        ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "MenuScene"; }, 5));
    }
};

TEST_F(E2eFirstPlay, TheFirstGameShowsTheHintUntilTheFirstTouchAndNoGameShowsItAgain) {
    Begin();
    ASSERT_NE(Hint(), nullptr);
    EXPECT_TRUE(Hint()->Showing());
    EXPECT_TRUE(Hint()->hint->ActiveInHierarchy());
    EXPECT_EQ(Language::getText("firstPlayHint"), "Drag to look around. Tap the objects shown at the top.");
    Tick(120);  // it waits, animating, however long the player looks
    EXPECT_TRUE(Hint()->Showing());
    // The key must be absent, not 0: showing the hint writes nothing, only touching the field
    // does.
    EXPECT_FALSE(prefs().HasKey("firstPlayHintSeen"));
    // It never takes a touch for itself: the first drag pans and hides it.
    EXPECT_TRUE(Eng().ui().RaycastAll(Mid()).empty());
    // Copied before the drag, since the camera's own position changes with it.
    const engine::Vec3 before = Eng().MainCamera()->transform().Position();
    touches->Drag(touches->NextFrame(), Mid(), Mid() + engine::Vec2{60, 0}, 4);
    Tick(8);
    EXPECT_FALSE(Hint()->Showing());
    EXPECT_FALSE(Hint()->hint->ActiveInHierarchy());
    EXPECT_NE(Eng().MainCamera()->transform().Position().x, before.x);
    EXPECT_EQ(prefs().GetInt("firstPlayHintSeen"), 1);

    Leave();
    // A different mode, to show that the seen flag holds for the whole game and not per mode.
    Begin("classic");
    // The component still exists in a later game; it just reports that it is not showing, and its
    // object is inactive.
    EXPECT_FALSE(Hint()->Showing());
    EXPECT_FALSE(Hint()->hint->ActiveInHierarchy());
}

TEST_F(E2eFirstPlay, UnderThePausePopupTheHintHidesAndAGameLeftUntouchedKeepsItForTheNext) {
    Begin();
    ASSERT_TRUE(Hint()->Showing());
    Eng().input().PressBack();  // a key, not a touch
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    EXPECT_FALSE(Hint()->hint->ActiveInHierarchy());
    TapButton("ReturnPopup", "Leave");  // touches the popup, not the game
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "MenuScene"; }, 5));
    EXPECT_FALSE(prefs().HasKey("firstPlayHintSeen"));
    Begin();
    EXPECT_TRUE(Hint()->Showing());
    EXPECT_TRUE(Hint()->hint->ActiveInHierarchy());
}

// The clock starts with the player: under the hint it keeps the level's whole time, and it runs
// from the first touch on (here a drag with the mouse, through the desktop backend).
TEST_F(E2eFirstPlay, TheClockWaitsUnderTheHintAndStartsAtTheTouchThatDismissesIt) {
    Begin();
    ASSERT_TRUE(Hint()->Showing());
    const float full = Game()->gameInfo->gameTime;
    Tick(600);  // ten seconds of reading
    EXPECT_EQ(Clock().timeRemaining, full);
    EXPECT_TRUE(Clock().timerRunning);
    SdlInput sdl(Eng());
    sdl.MouseDown(Mid());
    Tick();
    EXPECT_FALSE(Hint()->Showing());
    EXPECT_EQ(Clock().timeRemaining, full) << "the touch's own frame is not taken off";
    sdl.MouseMove(Mid() + engine::Vec2{80, 0});
    Tick();
    sdl.MouseUp(Mid() + engine::Vec2{80, 0});
    Tick(59);
    EXPECT_NEAR(Clock().timeRemaining, full - 1.0f, 0.05f);
}

// A first game saved while the hint still waited (the app went away) is continued with its clock
// as it was, and the clock waits under the hint again until the player touches the field.
TEST_F(E2eFirstPlay, AContinuedFirstGameHoldsItsClockUnderTheHintAgain) {
    Begin();
    ASSERT_TRUE(Hint()->Showing());
    const float full = Game()->gameInfo->gameTime;
    Tick(120);
    Eng().SetPaused(true);  // the app goes to the background, and is gone
    Eng().SetPaused(false);
    Eng().LoadScene("MenuScene");
    ASSERT_TRUE(WaitForPopup("ContinuePopup", 3));
    TapButton("ContinuePopup", "Continue");
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "GameplayScene"; }, 3));
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 3));
    EXPECT_EQ(Clock().timeRemaining, full);
    TapButton("ReturnPopup", "Resume");
    ASSERT_TRUE(RunUntil([&] { return OpenPopup().empty() && Hint()->Showing(); }, 3));
    Tick(300);
    EXPECT_EQ(Clock().timeRemaining, full);
    touches->Drag(touches->NextFrame(), Mid(), Mid() + engine::Vec2{0, 80}, 4);
    Tick(66);
    EXPECT_FALSE(Hint()->Showing());
    EXPECT_LT(Clock().timeRemaining, full - 0.9f);
}

TEST_F(E2eFirstPlay, TheEdgesLightTowardWhereTheFieldGoesOn) {
    // Has to come before Begin, so that the game starts with the hint already seen.
    prefs().SetInt("firstPlayHintSeen", 1);
    Begin("classic");
    auto* edges = Eng().FindObjectOfType<ScrollIndicator>();
    ASSERT_NE(edges, nullptr);
    EXPECT_FALSE(Hint()->Showing());
    // The bars need time to settle, because the loop compares their alpha with the full ALPHA
    // value.
    Tick(30);
    for (auto e : {ScrollIndicator::Left, ScrollIndicator::Right, ScrollIndicator::Bottom, ScrollIndicator::Top}) {
        EXPECT_TRUE(edges->CanPan(e)) << e;
        EXPECT_FLOAT_EQ(edges->bars[e]->color.a, ScrollIndicator::ALPHA) << e;
    }
    // Drag the field rightward until the view stops at its left edge.
    for (int i = 0; i < 30; ++i) {
        // Every stroke moves 240 to the right, 30 strokes 7200 in all, meant to exceed the way to
        // the edge; the surplus strokes push against the stop.
        touches->Drag(touches->NextFrame(), Mid() - engine::Vec2{120, 0}, Mid() + engine::Vec2{120, 0}, 24);
        // Longer than the 24 frames of the stroke, so one drag ends before the next begins.
        Tick(28);
    }
    Tick(30);
    EXPECT_FALSE(edges->CanPan(ScrollIndicator::Left));
    // An exact comparison: the bar must have faded out fully, not merely be close to it.
    EXPECT_EQ(edges->bars[ScrollIndicator::Left]->color.a, 0.0f);
    EXPECT_TRUE(edges->CanPan(ScrollIndicator::Right));
    EXPECT_FLOAT_EQ(edges->bars[ScrollIndicator::Right]->color.a, ScrollIndicator::ALPHA);
}

}  // namespace
}  // namespace varrow_e2e
