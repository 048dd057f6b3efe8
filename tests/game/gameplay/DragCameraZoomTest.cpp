#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Input.h"
#include "game/gameplay/DragCamera.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;
using gp::DragCamera;

// A level field of 9 x 16 under the shipped camera's view of 5.625 x 13 world units at 1x (96
// pixels a unit on 540 x 1248); the clock held still.
class DragCameraZoomTest : public GameplayTest {
protected:
    void Begin(float width = 9, float height = 16) {
        frameDt = 0;
        SetLevel({{"apple", 2}}, 120, 50, width, height);
        LoadGame();
        Play();
    }
    engine::Vec3 CameraAt() const { return camera->transform().Position(); }
    engine::Vec2 WorldAt(engine::Vec2 screen) const { return camera->ScreenToWorldPoint({screen.x, screen.y, 0}).xy(); }
    // Two fingers down at a and b, then moved apart to a2 and b2 in `steps` frames.
    void Pinch(engine::Vec2 a, engine::Vec2 b, engine::Vec2 a2, engine::Vec2 b2, int steps = 4) {
        eng->input().PressFinger(0, a);
        eng->input().PressFinger(1, b);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            eng->input().MoveFinger(0, a + (a2 - a) * t);
            eng->input().MoveFinger(1, b + (b2 - b) * t);
            Frames(1);
        }
    }
    void Lift(int finger) {
        eng->input().ReleaseFinger(finger);
        Frames(2);
    }
};

TEST_F(DragCameraZoomTest, APinchZoomsAboutTheFingersMiddleAndTheTapCircleShrinksWithIt) {
    Begin();
    const engine::Vec2 middle{300, 500};
    const engine::Vec2 under = WorldAt(middle);
    Pinch({250, 500}, {350, 500}, {200, 500}, {400, 500});  // the fingers twice as far apart
    EXPECT_FLOAT_EQ(dragCamera->Zoom(), 2.0f);
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 192.0f);
    EXPECT_NEAR(WorldAt(middle).x, under.x, 1e-4f);
    EXPECT_NEAR(WorldAt(middle).y, under.y, 1e-4f);
    EXPECT_FLOAT_EQ(dragCamera->TapRadius(0.1f), 0.05f);
    // Further apart than the limit: held at 2.5x; back together: down to the widest view, where
    // the whole field shows between the HUD bars, clear of the hint's button and the minimap,
    // and no further.
    Pinch({200, 500}, {400, 500}, {0, 500}, {540, 500});
    Lift(0);
    Lift(1);
    EXPECT_FLOAT_EQ(dragCamera->Zoom(), DragCamera::MAX_ZOOM);
    Pinch({100, 500}, {440, 500}, {260, 500}, {280, 500});
    Lift(0);
    Lift(1);
    const float floor = dragCamera->MinZoom();
    EXPECT_LT(floor, 1.0f);
    EXPECT_FLOAT_EQ(dragCamera->Zoom(), floor);
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96.0f * floor);
    // The field just fits between the bars and clear of the corner parts' bands.
    const engine::Rect clear = dragCamera->ReachViewRect();
    EXPECT_NEAR(std::max(9.0f / clear.w, 16.0f / clear.h), 1.0f, 1e-3f);
}

TEST_F(DragCameraZoomTest, TheFingerLeftAfterAPinchPansFromWhereItIsWithoutAJump) {
    Begin();
    Pinch({220, 480}, {320, 480}, {170, 480}, {370, 480});
    ASSERT_FLOAT_EQ(dragCamera->Zoom(), 2.0f);
    Lift(1);
    const engine::Vec3 before = CameraAt();
    eng->input().MoveFinger(0, {170 - 48, 480});  // a quarter unit at 2x
    Frames(1);
    EXPECT_NEAR(CameraAt().x, before.x + 0.25f, 1e-4f);
    EXPECT_NEAR(CameraAt().y, before.y, 1e-4f);
    Lift(0);
    // The first finger lifted first: the second one takes over as smoothly.
    Pinch({220, 480}, {320, 480}, {220, 480}, {320, 480}, 1);
    Lift(0);
    const engine::Vec3 still = CameraAt();
    eng->input().MoveFinger(1, {320, 480 - 96});  // half a unit at 2x
    Frames(1);
    EXPECT_NEAR(CameraAt().x, still.x, 1e-4f);
    EXPECT_NEAR(CameraAt().y, still.y + 0.5f, 1e-4f);
    Lift(1);
}

TEST_F(DragCameraZoomTest, TheWheelZoomsAtTheCursorAndTheKeysStepAboutTheCentre) {
    Begin();
    const engine::Vec2 cursor{400, 300};
    const engine::Vec2 under = WorldAt(cursor);
    eng->input().ScrollWheel(cursor, 2);
    Frames(1);
    EXPECT_FLOAT_EQ(dragCamera->Zoom(), DragCamera::WHEEL_STEP * DragCamera::WHEEL_STEP);
    EXPECT_NEAR(WorldAt(cursor).x, under.x, 1e-4f);
    EXPECT_NEAR(WorldAt(cursor).y, under.y, 1e-4f);
    eng->input().ScrollWheel(cursor, -2);
    Frames(1);
    EXPECT_NEAR(dragCamera->Zoom(), 1.0f, 1e-5f);

    const engine::Vec2 centre = WorldAt(ScreenCentre());
    for (int i = 0; i < 6; ++i) {
        eng->input().PressKey(engine::Key::Plus);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(dragCamera->Zoom(), DragCamera::MAX_ZOOM);
    EXPECT_NEAR(WorldAt(ScreenCentre()).x, centre.x, 1e-4f);
    eng->input().PressKey(engine::Key::Minus);
    Frames(1);
    EXPECT_FLOAT_EQ(dragCamera->Zoom(), DragCamera::MAX_ZOOM / DragCamera::KEY_STEP);

    // Absurd wheel turns stop at the limits; a NaN turn changes nothing.
    for (const float notches : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), 1e-30f}) {
        const float before = dragCamera->Zoom();
        eng->input().ScrollWheel(cursor, notches);
        Frames(1);
        const float z = dragCamera->Zoom();
        EXPECT_TRUE(z >= dragCamera->MinZoom() && z <= DragCamera::MAX_ZOOM) << notches << " -> " << z;
        if (std::isnan(notches)) EXPECT_EQ(z, before);
        EXPECT_TRUE(std::isfinite(camera->transform().Position().x));
    }
}

TEST_F(DragCameraZoomTest, ZoomingOutNearAnEdgeKeepsTheViewInsideTheField) {
    Begin();
    dragCamera->SetZoom(2.5f, ScreenCentre());
    // The view (2.25 x 5.2 units) against the field's top right corner.
    camera->transform().SetPosition({4.5f - 1.125f, 8.0f - 2.6f, -10});
    dragCamera->SetZoom(1.0f, {SCREEN_WIDTH - 10, SCREEN_HEIGHT - 10});
    const engine::Rect view = camera->ViewRect();
    EXPECT_LE(view.x + view.w, 4.5f + 1e-4f);
    EXPECT_LE(view.y + view.h, 8.0f + 1e-4f);
    EXPECT_FLOAT_EQ(view.w, 5.625f);
    // Wider than the field at 1x: centred on it.
    Begin(5, 16);
    dragCamera->SetZoom(2.5f, {0, 0});
    dragCamera->SetZoom(1.0f, {0, 0});
    EXPECT_FLOAT_EQ(CameraAt().x, 0.0f);
}

TEST_F(DragCameraZoomTest, ZoomWaitsForTheGameAndANewGameStartsAtOne) {
    frameDt = 0;
    SetLevel({{"apple", 2}}, 120, 50, 9, 16);
    LoadGame();
    eng->input().ScrollWheel(ScreenCentre(), 3);
    eng->input().PressKey(engine::Key::Plus);
    Frames(1);
    EXPECT_EQ(dragCamera->Zoom(), 1.0f);
    Play();
    eng->input().PressKey(engine::Key::Plus);
    Frames(1);
    EXPECT_GT(dragCamera->Zoom(), 1.0f);
    LoadGame();
    EXPECT_EQ(dragCamera->Zoom(), 1.0f);
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96.0f);
}

TEST_F(DragCameraZoomTest, ALandscapeScreenKeepsThePortraitPixelsPerUnitOrFillsItsWidthWithTheField) {
    Begin(16, 16);
    eng->SetScreenSize(SCREEN_HEIGHT, SCREEN_WIDTH);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96.0f);
    EXPECT_FLOAT_EQ(camera->ViewRect().w, 13.0f);  // 1248 pixels
    dragCamera->SetZoom(2.0f, {624, 270});
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 192.0f);
    // A field narrower than that view: magnified until it spans the width between the HUD's
    // columns, already under the start popup.
    frameDt = 0;
    SetLevel({{"apple", 2}}, 120, 50, 8, 16);
    LoadGame();
    const engine::Rect clear = dragCamera->ClearScreenRect();
    EXPECT_LT(clear.w, SCREEN_HEIGHT - 200.0f);  // the columns take their part of the width
    EXPECT_NEAR(dragCamera->ClearViewRect().w, 8.0f, 1e-4f);
    EXPECT_NEAR(camera->PixelsPerUnit(), clear.w / 8, 1e-3f);
    eng->SetScreenSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96.0f);  // portrait as ever
}

// The widest view follows the window's shape: zoomed out as far as a wide window allows, then
// turned upright, the view comes in to the upright floor at once, the field still whole in view.
TEST_F(DragCameraZoomTest, TheWidestViewFollowsTheWindowTurning) {
    Begin();
    eng->SetScreenSize(SCREEN_HEIGHT, SCREEN_WIDTH);
    Frames(1);
    dragCamera->SetZoom(0.01f, ScreenCentre());
    const float wide = dragCamera->MinZoom();
    EXPECT_FLOAT_EQ(dragCamera->Zoom(), wide);
    eng->SetScreenSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    Frames(1);
    const float upright = dragCamera->MinZoom();
    EXPECT_GT(upright, wide);
    EXPECT_FLOAT_EQ(dragCamera->Zoom(), upright);
    const engine::Rect clear = dragCamera->ClearViewRect();
    EXPECT_LE(clear.x, -4.5f + 1e-3f);
    EXPECT_GE(clear.x + clear.w, 4.5f - 1e-3f);
    EXPECT_LE(clear.y, -8.0f + 1e-3f);
    EXPECT_GE(clear.y + clear.h, 8.0f - 1e-3f);
}

// In a landscape window the power-ups are a column at the right edge whatever they hold: with
// one button left in it the field still stops at the column, and with a button added the column
// grows and the field still stops there.
TEST_F(DragCameraZoomTest, ALandscapePowerUpColumnIsAColumnWithOneButtonOrMore) {
    Begin();
    eng->SetScreenSize(SCREEN_HEIGHT, SCREEN_WIDTH);
    Frames(1);
    engine::SceneObject* bar = eng->FindByName("PowerUps");
    ASSERT_NE(bar, nullptr);
    const auto column = [&] { return bar->GetComponent<engine::RectTransform>()->ScreenRect(); };
    const float threeTall = column().h;
    EXPECT_NEAR(dragCamera->ClearScreenRect().x + dragCamera->ClearScreenRect().w, column().x, 0.5f);
    bar->Find("Delete")->SetActive(false);
    bar->Find("ExtraTime")->SetActive(false);
    Frames(1);
    EXPECT_LT(column().h, threeTall);
    EXPECT_NEAR(dragCamera->ClearScreenRect().x + dragCamera->ClearScreenRect().w, column().x, 0.5f);
    EXPECT_NEAR(dragCamera->ClearScreenRect().h, static_cast<float>(SCREEN_WIDTH), 0.5f);  // the whole height
    bar->Find("Delete")->SetActive(true);
    bar->Find("ExtraTime")->SetActive(true);
    eng->CreateObject("Extra", bar)->AddComponent<engine::RectTransform>()->sizeDelta = {290, 160};
    Frames(1);
    EXPECT_GT(column().h, threeTall);
    EXPECT_LE(column().y + column().h, static_cast<float>(SCREEN_WIDTH));
    EXPECT_NEAR(dragCamera->ClearScreenRect().x + dragCamera->ClearScreenRect().w, column().x, 0.5f);
}

}  // namespace
