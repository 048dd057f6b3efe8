#include "game/gameplay/DragCamera.h"

#include <gtest/gtest.h>

#include "engine/ui/OrientationLayout.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;

// A level field of 9 x 16 (bounds +-4.5, +-8) under the shipped camera's view of 5.625 x 13
// world units (96 pixels a unit on 540 x 1248): the view stops 4.5 - 2.8125 from the centre
// sideways and 8 - 6.5 up and down.
class DragCameraTest : public GameplayTest {
protected:
    static constexpr float EDGE_X = 4.5f - 2.8125f;
    static constexpr float EDGE_Y = 8.0f - 6.5f;

    void Load(float width = 9, float height = 16) {
        frameDt = 0;
        SetLevel({{"apple", 2}}, 120, 50, width, height);
        LoadGame();
    }
    void Begin(float width = 9, float height = 16) {
        Load(width, height);
        // The HUD's corner parts stretch the range below the field's edge where a copy would sit
        // under them (MinimapTest covers it); these cases are about the bars and the edges.
        dragCamera->hudCorners.clear();
        Play();
        // The HUD bars ask for no more room than the field's edges give on this field.
        const engine::Rect range = dragCamera->Range();
        ASSERT_FLOAT_EQ(range.y + range.h, height / 2 - 6.5f);
        ASSERT_FLOAT_EQ(range.y, -(height / 2 - 6.5f));
    }
    void PutCamera(float x, float y) { camera->transform().SetPosition({x, y, -10}); }
    engine::Vec3 CameraAt() const { return camera->transform().Position(); }
    // A finger moved through the given offsets from the screen centre (one a frame) and lifted.
    // It goes down the tap threshold short of the centre, along the first offset's direction,
    // so the pan starts as it crosses the centre and the offsets are what the view follows.
    void Drag(std::vector<engine::Vec2> offsets) {
        const engine::Vec2 c = ScreenCentre();
        const float threshold = gp::ClickScript::TapThreshold(eng->input());
        eng->input().PressFinger(0, c - offsets.front().Normalized() * threshold);
        Frames(1);
        eng->input().MoveFinger(0, c);
        Frames(1);
        for (const engine::Vec2& o : offsets) {
            eng->input().MoveFinger(0, c + o);
            Frames(1);
        }
        eng->input().ReleaseFinger(0);
        Frames(2);
    }
};

TEST_F(DragCameraTest, TheGrabbedPointStaysUnderTheFinger) {
    Begin();
    ASSERT_FLOAT_EQ(camera->PixelsPerUnit(), PIXELS_PER_UNIT);
    Drag({{-48, 0}, {-144, 0}, {-144, 24}});
    EXPECT_FLOAT_EQ(CameraAt().x, 1.5f);
    EXPECT_FLOAT_EQ(CameraAt().y, -0.25f);
    EXPECT_EQ(CameraAt().z, -10.0f);
    EXPECT_EQ(dragCamera->move.z, 0.0f);
}

TEST_F(DragCameraTest, NearTheRightEdgeTheViewStopsOnTheEdgeAndTheVerticalStillApplies) {
    Begin();
    PutCamera(EDGE_X - 0.25f, 0);  // the view's right edge a quarter unit from the field's
    Drag({{-48, -48}});           // half a unit right and up
    EXPECT_FLOAT_EQ(CameraAt().x, EDGE_X);
    EXPECT_FLOAT_EQ(CameraAt().y, 0.5f);
    Drag({{12, 0}});  // back left is allowed
    EXPECT_FLOAT_EQ(CameraAt().x, EDGE_X - 0.125f);
}

// A flick far past the edge used to be dropped whole, leaving the view short of the field's edge
// by up to one frame's travel (and the outermost rows under the HUD).
TEST_F(DragCameraTest, AFastDragPastTheEdgeEndsOnTheEdge) {
    Begin();
    PutCamera(0, EDGE_Y - 0.5f);  // the view's top half a unit below the field's
    Drag({{0, -480}});             // five units up in one frame
    EXPECT_FLOAT_EQ(CameraAt().y, EDGE_Y);
    Drag({{-300, 300}, {-600, 600}});  // the field dragged left and up: the view goes right and down
    EXPECT_FLOAT_EQ(CameraAt().x, EDGE_X);
    EXPECT_FLOAT_EQ(CameraAt().y, -EDGE_Y);
}

TEST_F(DragCameraTest, NearTheBottomEdgeTheViewStopsOnTheEdgeAndTheHorizontalStillApplies) {
    Begin();
    PutCamera(0, -EDGE_Y + 0.25f);  // the view's bottom a quarter unit above the field's
    Drag({{48, 48}});               // half a unit left and down
    EXPECT_FLOAT_EQ(CameraAt().x, -0.5f);
    EXPECT_FLOAT_EQ(CameraAt().y, -EDGE_Y);  // on the edge, not short of it
    Drag({{0, 12}});  // further down: it stays on the edge
    EXPECT_FLOAT_EQ(CameraAt().y, -EDGE_Y);
    Drag({{0, -12}});  // back up at once
    EXPECT_FLOAT_EQ(CameraAt().y, -EDGE_Y + 0.125f);
}

// A nudge below the tap threshold moves nothing (it is a tap); past it the view follows from
// where the finger crossed the threshold, so the first frame of the pan moves only what the finger
// travelled beyond it, and the view then keeps the grabbed point under the finger.
TEST_F(DragCameraTest, TheViewFollowsOnlyPastTheTapThresholdAndWithoutAJump) {
    Begin();
    const engine::Vec2 c = ScreenCentre();
    ASSERT_EQ(gp::ClickScript::TapThreshold(eng->input()), 20.0f);
    struct Case {
        engine::Vec2 to;   // the finger's travel from where it went down, pixels
        engine::Vec2 view;  // the camera's move, world units (96 pixels a unit)
    } cases[] = {
        {{15, 0}, {0, 0}},
        {{0, -19.9f}, {0, 0}},
        {{-20, 0}, {0, 0}},
        {{-30, 0}, {10 / 96.f, 0}},
        {{0, 68}, {0, -48 / 96.f}},
        {{-36, 48}, {40 * 0.6f / 96.f, -40 * 0.8f / 96.f}},  // 60 px along (-0.6, 0.8)
    };
    for (const Case& k : cases) {
        PutCamera(0, 0);
        eng->input().PressFinger(0, c);
        Frames(1);
        eng->input().MoveFinger(0, c + k.to);
        Frames(1);
        EXPECT_NEAR(CameraAt().x, k.view.x, 1e-5f) << k.to.x << "," << k.to.y;
        EXPECT_NEAR(CameraAt().y, k.view.y, 1e-5f) << k.to.x << "," << k.to.y;
        eng->input().ReleaseFinger(0);
        Frames(2);
    }
    // Once panning, the view follows every pixel, back inside the threshold too.
    PutCamera(0, 0);
    eng->input().PressFinger(0, c);
    Frames(1);
    eng->input().MoveFinger(0, c + engine::Vec2{-30, 0});
    Frames(1);
    eng->input().MoveFinger(0, c + engine::Vec2{-5, 0});
    Frames(1);
    EXPECT_NEAR(CameraAt().x, -15 / 96.f, 1e-5f);
    eng->input().ReleaseFinger(0);
    Frames(2);
}

// Content reaching the field's edges under a 200 px bar along the bottom (and the shipped one
// along the top): dragged as far as it goes each way, the view passes the field's edges until the
// content's outermost row is clear of the bar on that side.
TEST_F(DragCameraTest, TheOutermostRowsComeClearOfBothBarsPastTheFieldsEdges) {
    Begin();
    const float h = static_cast<float>(eng->ScreenHeight());
    engine::RectTransform* top = nullptr;
    engine::RectTransform* bottom = nullptr;
    for (engine::RectTransform* bar : dragCamera->hudBars) (bar->ScreenRect().Center().y < h / 2 ? bottom : top) = bar;
    ASSERT_TRUE(top && bottom);
    const float unitsPerPixel = bottom->sizeDelta.y / bottom->ScreenRect().h;
    bottom->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 200 * unitsPerPixel);
    // A bar placed by the screen's shape is placed again every frame: the new size is its upright one.
    if (auto* shaped = bottom->sceneObject().GetComponent<engine::OrientationLayout>())
        shaped->portrait = engine::OrientationLayout::Placement::Of(*bottom);
    ASSERT_NEAR(bottom->ScreenRect().h, 200.0f, 0.01f);
    const float barTop = bottom->ScreenRect().y + bottom->ScreenRect().h;
    EXPECT_NEAR(dragCamera->ClearScreenRect().y, barTop, 0.01f);
    EXPECT_NEAR(dragCamera->ClearScreenRect().y + dragCamera->ClearScreenRect().h, top->ScreenRect().y, 0.01f);
    dragCamera->SetContent({-4.5f, -8, 9, 16});

    Drag({{0, 3000}});  // the view down as far as it goes
    EXPECT_LT(CameraAt().y, -EDGE_Y) << "the view stopped at the field's edge";
    EXPECT_NEAR(camera->WorldToScreenPoint({0, -8, 0}).y, barTop, 0.5f) << "the bottom row stays under the bar";
    Drag({{0, -3000}});  // and up
    EXPECT_GT(CameraAt().y, EDGE_Y) << "the view stopped at the field's edge";
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 8, 0}).y, top->ScreenRect().y, 0.5f) << "the top row stays under the bar";
}

TEST_F(DragCameraTest, ARestingFingerMovesNothing) {
    Begin();
    PutCamera(0.5f, -0.5f);
    eng->input().PressFinger(0, {200, 300});
    Frames(5);  // stationary
    eng->input().ReleaseFinger(0);
    Frames(2);
    EXPECT_EQ(CameraAt().x, 0.5f);
    EXPECT_EQ(CameraAt().y, -0.5f);
}

TEST_F(DragCameraTest, AViewWiderThanTheFieldNeverMovesSideways) {
    Begin(5, 16);
    Drag({{-30, 0}, {40, -20}, {60, -40}});
    EXPECT_EQ(CameraAt().x, 0.0f);
    EXPECT_NE(CameraAt().y, 0.0f);
}

TEST_F(DragCameraTest, DragsBeforeThePopupClosesAndAfterTheEndMoveNothing) {
    Load();
    Drag({{-48, -48}});
    EXPECT_EQ(CameraAt().x, 0.0f);
    EXPECT_EQ(CameraAt().y, 0.0f);
    Play();
    timer->timeRemaining = 0;
    frameDt = FRAME;
    Frames(1);
    ASSERT_TRUE(IsOpen("LostPopup"));
    frameDt = 0;
    Drag({{-48, -48}});
    EXPECT_EQ(CameraAt().x, 0.0f);
    EXPECT_EQ(CameraAt().y, 0.0f);
}

TEST_F(DragCameraTest, EndGameSwitchesPanningOff) {
    Begin();
    dragCamera->EndGame();
    Drag({{-48, 0}});
    EXPECT_EQ(CameraAt().x, 0.0f);
    dragCamera->StartGame(4.5f, 8, -4.5f, -8);
    Drag({{-48, 0}});
    EXPECT_FLOAT_EQ(CameraAt().x, 0.5f);
}

}  // namespace
