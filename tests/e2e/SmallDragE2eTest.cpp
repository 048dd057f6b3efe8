// A nudge is not a drag and a drag is never a tap: with the mouse through the desktop backend,
// a touch that stays inside the 20-point tap threshold leaves the view where it is (and is judged
// as the tap it is), and once past it the view or the list follows from where the finger crossed
// the threshold, so it starts without a jump and the touch never taps.
#include <string>

#include "E2eFixture.h"
#include "SdlInput.h"
#include "engine/ui/ScrollRect.h"

namespace varrow_e2e {
namespace {

class SmallDrag : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        sdl = std::make_unique<SdlInput>(Eng());
    }
    void Play() {
        prefs().SetInt("firstPlayHintSeen", 1);  // the first game's hint would hold the clock
        StartGame("level", 1);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
        TapButton("StartGamePopup", "Play");
        ASSERT_TRUE(RunUntil([&] { return Game()->InPlay() && OpenPopup().empty(); }, 3));
        Tick(10);
    }
    // The mouse down at `from`, moved through `path` (offsets from `from`, one a frame), lifted
    // where it is; then a few frames.
    void MouseDrag(engine::Vec2 from, const std::vector<engine::Vec2>& path) {
        sdl->MouseDown(from);
        Tick();
        for (const engine::Vec2& o : path) {
            sdl->MouseMove(from + o);
            Tick();
        }
        sdl->MouseUp(from + (path.empty() ? engine::Vec2{} : path.back()));
        Tick(4);
    }
    engine::Vec2 CameraAt() { return Eng().MainCamera()->transform().Position().xy(); }
    float Ppu() { return Eng().MainCamera()->PixelsPerUnit(); }

    std::unique_ptr<SdlInput> sdl;
};

TEST_F(SmallDrag, A15PixelNudgeOnAnotherKindMovesNothingAndIsTheMissItLooksLike) {
    Play();
    const auto at = VisibleNonTarget();
    ASSERT_TRUE(at);
    const engine::Vec2 view = CameraAt();
    const float clock = Clock().timeRemaining;
    MouseDrag(*at, {{5, 0}, {10, 0}, {15, 0}});
    EXPECT_EQ(CameraAt().x, view.x) << "the view followed a nudge below the tap threshold";
    EXPECT_EQ(CameraAt().y, view.y);
    // Judged at the object it started on, which did not move under the pointer: a miss.
    EXPECT_NEAR(Clock().timeRemaining, clock - 10.0f - 7 * FRAME, 0.02f);
}

TEST_F(SmallDrag, ADragOutPastTheThresholdAndBackMovesTheViewAndIsNoTap) {
    Play();
    const auto at = VisibleNonTarget();
    ASSERT_TRUE(at);
    const engine::Vec2 view = CameraAt();
    const float clock = Clock().timeRemaining;
    MouseDrag(*at, {{12, 0}, {24, 0}, {30, 0}, {15, 0}, {5, 0}});
    // Out to 30 px: the view follows the 10 past the threshold; back to 5 px: 25 more, the other way.
    EXPECT_NEAR(CameraAt().x - view.x, 15 / Ppu(), 1e-4f);
    EXPECT_NEAR(Clock().timeRemaining, clock - 10 * FRAME, 0.02f) << "a touch that moved the view was scored as a tap";
    EXPECT_EQ(Game()->clickedCorrectObjectCount, 0);
}

TEST_F(SmallDrag, PastTheThresholdTheViewStartsWithoutAJump) {
    Play();
    const engine::Vec2 mid{Eng().ScreenWidth() * 0.5f, Eng().ScreenHeight() * 0.5f};
    const engine::Vec2 view = CameraAt();
    sdl->MouseDown(mid);
    Tick();
    sdl->MouseMove(mid + engine::Vec2{-19, 0});
    Tick();
    EXPECT_EQ(CameraAt().x, view.x);
    sdl->MouseMove(mid + engine::Vec2{-23, 0});  // 3 px past the threshold: the view moves 3 px
    Tick();
    EXPECT_NEAR(CameraAt().x - view.x, 3 / Ppu(), 1e-4f);
    sdl->MouseMove(mid + engine::Vec2{-63, 0});
    Tick();
    EXPECT_NEAR(CameraAt().x - view.x, 43 / Ppu(), 1e-4f);
    sdl->MouseUp(mid + engine::Vec2{-63, 0});
    Tick(4);
}

// The level map's list: the same threshold and the same start as the field.
class SmallDragOnTheMap : public SmallDrag {
protected:
    void OpenMap() {
        app::GamePlan plan;
        plan.scene = "MenuScene";
        ASSERT_EQ(app::StartGame(Eng(), plan), "");
        Tick(30);
        engine::SceneObject* button = Eng().FindByName("Levels");
        ASSERT_NE(button, nullptr);
        touches->Tap(touches->NextFrame(), button->GetComponent<engine::RectTransform>()->ScreenRect().Center());
        ASSERT_TRUE(WaitForPopup("LevelPopup", 3));
        list = PopupController::Existing()->GetPopup("LevelPopup")->sceneObject().GetComponentInChildren<engine::ScrollRect>();
        ASSERT_NE(list, nullptr);
        icon = Eng().FindByName("Level1")->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    float Scroll() { return list->content->anchoredPosition.y; }
    engine::ScrollRect* list = nullptr;
    engine::Vec2 icon;
};

TEST_F(SmallDragOnTheMap, A15PixelNudgeOnALevelOpensItAndTheListStaysPut) {
    OpenMap();
    list->inertia = false;
    sdl->MouseDown(icon);
    Tick();
    for (float y : {5.0f, 10.0f, 15.0f}) {
        sdl->MouseMove(icon + engine::Vec2{0, y});
        Tick();
    }
    EXPECT_EQ(Scroll(), 0.0f) << "the list followed a nudge below the tap threshold";
    sdl->MouseUp(icon + engine::Vec2{0, 15});
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "GameplayScene"; }, 3)) << "the nudge did not open the level";
}

TEST_F(SmallDragOnTheMap, ADragPastTheThresholdScrollsFromTheCrossingAndOpensNothing) {
    OpenMap();
    list->inertia = false;
    const float unitsPerPixel = 1 / list->content->PixelsPerUnit().y;
    sdl->MouseDown(icon);
    Tick();
    sdl->MouseMove(icon + engine::Vec2{0, 19});
    Tick();
    EXPECT_EQ(Scroll(), 0.0f);
    sdl->MouseMove(icon + engine::Vec2{0, 24});
    Tick();
    EXPECT_NEAR(Scroll(), 4 * unitsPerPixel, 1e-3f);
    sdl->MouseMove(icon + engine::Vec2{0, 60});
    Tick();
    EXPECT_NEAR(Scroll(), 40 * unitsPerPixel, 1e-3f);
    sdl->MouseMove(icon + engine::Vec2{0, 2});  // back over the icon before lifting
    Tick();
    sdl->MouseUp(icon + engine::Vec2{0, 2});
    Tick(30);
    EXPECT_EQ(Eng().ActiveScene(), "MenuScene");
    EXPECT_EQ(OpenPopup(), "LevelPopup");
}

}  // namespace
}  // namespace varrow_e2e
