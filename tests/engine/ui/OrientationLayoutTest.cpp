#include "engine/ui/OrientationLayout.h"

#include <gtest/gtest.h>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::OrientationLayout;
using engine::Rect;
using engine::Vec2;

// A bar of three 100 x 50 buttons: a row along the bottom upright, a column at the right edge of a
// landscape screen, each fitted by its own layout group.
struct Bar {
    explicit Bar(uitest::UiTestScene& s) {
        bar = s.Add("Bar", {540, 100}, {400, 80});
        auto* rect = bar->GetComponent<engine::RectTransform>();
        rect->Pin({0.5f, 0}, {0, 20}, {400, 80});
        row = bar->AddComponent<engine::HorizontalLayoutGroup>();
        row->spacing = 10;
        row->controlChildHeight = false;
        row->fitContent = true;
        column = bar->AddComponent<engine::VerticalLayoutGroup>();
        column->spacing = 10;
        column->controlChildWidth = false;
        column->fitContent = true;
        column->SetEnabled(false);
        for (int i = 0; i < 3; ++i) buttons[i] = s.Add("B" + std::to_string(i), {0, 0}, {100, 50}, bar);
        shape = bar->AddComponent<OrientationLayout>();
        shape->portrait = OrientationLayout::Placement::Of(*rect);
        rect->Pin({1, 0.5f}, {-20, 0}, {120, 200});
        shape->landscape = OrientationLayout::Placement::Of(*rect);
        shape->portraitOnly = {row};
        shape->landscapeOnly = {column};
    }
    Rect At(int i) const { return buttons[i]->GetComponent<engine::RectTransform>()->ScreenRect(); }
    Rect Whole() const { return bar->GetComponent<engine::RectTransform>()->ScreenRect(); }

    engine::SceneObject* bar;
    engine::HorizontalLayoutGroup* row;
    engine::VerticalLayoutGroup* column;
    engine::SceneObject* buttons[3];
    OrientationLayout* shape;
};

TEST(OrientationLayoutTest, TheScreensShapePicksThePlacementAndTheGroupThatStacksTheButtons) {
    uitest::UiTestScene s(540, 960);
    Bar b(s);
    s.Tick();
    EXPECT_TRUE(b.row->Enabled());
    EXPECT_FALSE(b.column->Enabled());
    EXPECT_NEAR(b.Whole().Center().x, 270, 0.5f);  // centred along the bottom
    EXPECT_NEAR(b.Whole().w, 320 * s.canvas->ScaleFactor(), 0.5f);  // fitted: 3 x 100 + 2 x 10
    for (int i = 1; i < 3; ++i) {
        EXPECT_FLOAT_EQ(b.At(i).y, b.At(0).y);
        EXPECT_GT(b.At(i).x, b.At(i - 1).x + b.At(i - 1).w);
    }

    // The window turns wide: the next layout pass (before input and drawing) has the column.
    s.e().SetScreenSize(960, 540);
    s.e().ui().UpdateLayout();
    EXPECT_FALSE(b.row->Enabled());
    EXPECT_TRUE(b.column->Enabled());
    EXPECT_NEAR(b.Whole().x + b.Whole().w, 960 - 20 * s.canvas->ScaleFactor(), 0.5f);  // at the right edge
    EXPECT_NEAR(b.Whole().h, 170 * s.canvas->ScaleFactor(), 0.5f);  // fitted: 3 x 50 + 2 x 10
    for (int i = 1; i < 3; ++i) {
        EXPECT_FLOAT_EQ(b.At(i).x, b.At(0).x);
        EXPECT_LT(b.At(i).y + b.At(i).h, b.At(i - 1).y);  // top to bottom
    }

    // Upright again, and a square screen counts as upright.
    s.e().SetScreenSize(600, 600);
    s.Tick();
    EXPECT_TRUE(b.row->Enabled());
    EXPECT_FALSE(b.column->Enabled());
    EXPECT_FLOAT_EQ(b.At(1).y, b.At(0).y);
}

TEST(OrientationLayoutTest, AFreshlyBuiltElementHasTheCurrentShapeBeforeItsFirstFrame) {
    uitest::UiTestScene s(960, 540);
    {
        // As a scene builder runs: the components wake when the scope ends.
        engine::Engine::BuildScope scope(s.e());
        Bar b(s);
    }
    auto* bar = s.e().FindByName("Bar");
    ASSERT_NE(bar, nullptr);
    const Rect r = bar->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.x + r.w, 960 - 20 * s.canvas->ScaleFactor(), 0.5f);
    EXPECT_FALSE(bar->GetComponent<engine::HorizontalLayoutGroup>()->Enabled());
    EXPECT_TRUE(bar->GetComponent<engine::VerticalLayoutGroup>()->Enabled());
}

}  // namespace
