#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"

using namespace engine;
using uitest::UiTestScene;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
}

struct ScaleCase {
    int w, h;
    float scale;  // pixels per canvas unit
    float canvasW, canvasH;
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaleTest, ReferenceAreaAlwaysFitsTheScreen) {
    const ScaleCase c = GetParam();
    UiTestScene s(c.w, c.h);
    EXPECT_NEAR(s.canvas->ScaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(s.canvas->Size().x, c.canvasW, 0.05f);
    EXPECT_NEAR(s.canvas->Size().y, c.canvasH, 0.05f);
    ExpectRect(s.canvasObject->GetComponent<RectTransform>()->ScreenRect(), 0, 0, static_cast<float>(c.w), static_cast<float>(c.h));
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScaleCase{540, 960, 0.5f, 1080, 1920},      // phone, reference aspect
                                           ScaleCase{1080, 1920, 1.0f, 1080, 1920},
                                           ScaleCase{1080, 2400, 1.0f, 1080, 2400},    // tall phone: taller canvas
                                           ScaleCase{1280, 720, 0.375f, 3413.33f, 1920}  // wide window: HUD keeps its height
                                           ));

TEST(CanvasTest, MatchModesAndConstantSize) {
    UiTestScene s(1280, 720);
    s.canvas->screenMatchMode = Canvas::ScreenMatchMode::Shrink;
    EXPECT_NEAR(s.canvas->ScaleFactor(), 1280.f / 1080.f, 1e-4f);
    s.canvas->screenMatchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
    s.canvas->matchWidthOrHeight = 1;
    EXPECT_NEAR(s.canvas->ScaleFactor(), 0.375f, 1e-4f);
    s.canvas->matchWidthOrHeight = 0.5f;  // geometric mean of the two
    EXPECT_NEAR(s.canvas->ScaleFactor(), std::sqrt(1280.f / 1080.f * 0.375f), 1e-4f);
    // Upright: the wide window keeps the scale it has turned to portrait (720 x 1280, the same
    // as Expand there).
    s.canvas->screenMatchMode = Canvas::ScreenMatchMode::ExpandUpright;
    EXPECT_NEAR(s.canvas->ScaleFactor(), 720.f / 1080.f, 1e-4f);
    s.e().SetScreenSize(720, 1280);
    EXPECT_NEAR(s.canvas->ScaleFactor(), 720.f / 1080.f, 1e-4f);
    s.canvas->screenMatchMode = Canvas::ScreenMatchMode::Expand;
    EXPECT_NEAR(s.canvas->ScaleFactor(), 720.f / 1080.f, 1e-4f);
    s.e().SetScreenSize(1280, 720);
    s.canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    s.canvas->scaleFactor = 2;
    EXPECT_FLOAT_EQ(s.canvas->ScaleFactor(), 2);
    s.canvas->scaleFactor = 0;  // never zero: sizes stay finite
    EXPECT_GT(s.canvas->ScaleFactor(), 0);
}

// One layout, two screen sizes: pixels follow the scale exactly.
class RectAtTwoSizes : public ::testing::TestWithParam<int> {};

TEST_P(RectAtTwoSizes, AnchorsPivotStretchAndScale) {
    const int width = GetParam();
    UiTestScene s(width, width * 16 / 9);
    const float k = s.canvas->ScaleFactor();  // 0.5 or 1

    // Pinned to the top-right corner, 20 units in, pivot at its own top right.
    SceneObject* badge = s.e().CreateObject("Badge", s.canvasObject);
    auto* rt = badge->AddComponent<RectTransform>();
    rt->Pin({1, 1}, {-20, -20}, {200, 100});
    ExpectRect(rt->ScreenRect(), (1080 - 220) * k, (1920 - 120) * k, 200 * k, 100 * k);
    EXPECT_EQ(rt->Size(), (Vec2{200, 100}));

    // Centre anchor with a centre pivot, moved up by 100.
    rt->Pin({0.5f, 0.5f}, {0, 100}, {300, 300});
    ExpectRect(rt->ScreenRect(), (540 - 150) * k, (960 + 100 - 150) * k, 300 * k, 300 * k);

    // Stretched with margins: left 10, bottom 20, right 30, top 40.
    rt->Stretch(10, 20, 30, 40);
    ExpectRect(rt->ScreenRect(), 10 * k, 20 * k, (1080 - 40) * k, (1920 - 60) * k);
    EXPECT_NEAR(rt->Size().x, 1040, 1e-3f);
    EXPECT_EQ(rt->OffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(rt->OffsetMax(), (Vec2{-30, -40}));

    // A child in the stretched parent: anchors at its horizontal middle, pivot at its bottom.
    SceneObject* child = s.e().CreateObject("Child", badge);
    auto* crt = child->AddComponent<RectTransform>();
    crt->anchorMin = {0.5f, 0};
    crt->anchorMax = {0.5f, 0};
    crt->pivot = {0.5f, 0};
    crt->anchoredPosition = {0, 10};
    crt->sizeDelta = {100, 50};
    ExpectRect(crt->ScreenRect(), (10 + 520 - 50) * k, (20 + 10) * k, 100 * k, 50 * k);

    // The parent scaled to 0.5 about its pivot (its centre): the child shrinks with it.
    rt->pivot = {0.5f, 0.5f};
    rt->Stretch(0, 0, 0, 0);
    badge->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(rt->ScreenRect(), 270 * k, 480 * k, 540 * k, 960 * k);
    ExpectRect(crt->ScreenRect(), (540 - 25) * k, (480 + 5) * k, 50 * k, 25 * k);
    EXPECT_NEAR(crt->PixelsPerUnit().x, 0.5f * k, 1e-6f);
    EXPECT_EQ(crt->Size(), (Vec2{100, 50}));  // its own size is before the scale
}

INSTANTIATE_TEST_SUITE_P(Screens, RectAtTwoSizes, ::testing::Values(540, 1080));

TEST(RectTransformTest, ObjectsWithoutRectPassTheirParentsRectangleThrough) {
    UiTestScene s;
    SceneObject* group = s.e().CreateObject("Group", s.canvasObject);  // no RectTransform
    SceneObject* leaf = s.e().CreateObject("Leaf", group);
    auto* rt = leaf->AddComponent<RectTransform>();
    rt->StretchTop(200);
    ExpectRect(rt->ScreenRect(), 0, 960 - 100, 540, 100);
    EXPECT_EQ(rt->RootCanvas(), s.canvas);
}

TEST(RectTransformTest, SizeWithCurrentAnchorsAdjustsTheDelta) {
    UiTestScene s;
    SceneObject* o = s.e().CreateObject("Bar", s.canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0.5f}, {0.5f, 0.5f});  // half the canvas wide
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 700);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    EXPECT_NEAR(rt->sizeDelta.x, 700 - 540, 1e-3f);
    EXPECT_NEAR(rt->Size().x, 700, 1e-3f);
    EXPECT_NEAR(rt->Size().y, 80, 1e-3f);
}

TEST(RectTransformTest, FollowsTheScreenWhenItChanges) {
    UiTestScene s;
    SceneObject* o = s.e().CreateObject("Footer", s.canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->StretchBottom(100);
    ExpectRect(rt->ScreenRect(), 0, 0, 540, 50);
    s.e().SetScreenSize(1280, 720);  // wide: 0.375 px per unit, the footer spans the width
    ExpectRect(rt->ScreenRect(), 0, 0, 1280, 37.5f);
}

TEST(RectTransformTest, NegativeScaleMirrorsButKeepsAPositiveRect) {
    UiTestScene s;
    SceneObject* o = s.e().CreateObject("Flip", s.canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->Pin({0, 0}, {100, 100}, {200, 100});  // pivot at its bottom left: (50, 50) px
    o->transform().SetLocalScale({-1, 1, 1});
    ExpectRect(rt->ScreenRect(), -50, 50, 100, 50);  // mirrored about the pivot
}

}  // namespace
