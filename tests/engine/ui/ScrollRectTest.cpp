#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using uitest::UiTestScene;

namespace {

// A 600 x 600 viewport in the middle of the screen over a 600 x 2000 list pinned to its top:
// the list scrolls from anchoredPosition.y 0 (top shown) to 1400 (bottom shown).
class ScrollRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = s.Add("View", {540, 960}, {600, 600});
        s.AddImage("Back", {300, 300}, {600, 600}, view)->color = Color::Hex(0x101010);
        scroll = view->AddComponent<ScrollRect>();
        SceneObject* c = s.e().CreateObject("Content", view);
        content = c->AddComponent<RectTransform>();
        content->Pin({0.5f, 1}, {0, 0}, {600, 2000});
        scroll->content = content;
        s.Tick();
    }
    // Drags finger 0 from `from` by `by` canvas units in `steps` frames and lifts it. The finger
    // goes down the drag threshold short of `from` along the drag, so the list follows it from
    // `from` on (the threshold's own travel scrolls nothing).
    void Drag(Vec2 from, Vec2 by, int steps = 4) {
        const Vec2 start = s.Px(from);
        const float threshold = s.e().ui().dragThreshold * s.e().input().PixelsPerPoint();
        s.e().input().PressFinger(0, start - (s.Px(from + by) - start).Normalized() * threshold);
        s.Tick();
        s.e().input().MoveFinger(0, start);
        s.Tick();
        for (int i = 1; i <= steps; ++i) {
            s.e().input().MoveFinger(0, s.Px(from + by * (static_cast<float>(i) / static_cast<float>(steps))));
            s.Tick();
        }
        s.e().input().ReleaseFinger(0);
        s.Tick();
    }
    float Y() const { return content->anchoredPosition.y; }

    // Holds the engine behind the three pointers below, so they must not outlive it. GoogleTest
    // builds a new fixture for each test, so no scroll state carries over.
    UiTestScene s;
    SceneObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, DragsAreClampedToTheContent) {
    // With inertia off the release adds no glide, so the offset equals the finger's travel.
    scroll->inertia = false;
    Drag({540, 700}, {0, 500});
    EXPECT_NEAR(Y(), 500, 1e-3f);
    Drag({540, 700}, {0, 500});
    Drag({540, 700}, {0, 500});  // would reach 1500: stops with the list's bottom at the viewport's
    EXPECT_NEAR(Y(), 1400, 1e-3f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0, 1e-4f);
    // Going back from 1400 to 0 takes more than the 1200 units between the start and the screen's
    // bottom edge, so moves beyond the edge must count too.
    Drag({540, 1200}, {0, -2000});
    EXPECT_NEAR(Y(), 0, 1e-3f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-4f);
    EXPECT_EQ(content->anchoredPosition.x, 0);  // not horizontal: x never moves
}

// Dragged past either end, the list stops at that end while the finger is still down, frame by
// frame, not only once the finger is lifted.
TEST_F(ScrollRectTest, AListDraggedPastItsEndStopsThereWhileTheFingerIsDown) {
    scroll->inertia = false;
    struct Case {
        float from;  // the content's position when the finger goes down
        float by;    // how far the finger goes, canvas units up
        float end;
    };
    for (const Case c : {Case{1200, 500, 1400}, Case{200, -500, 0}}) {
        SCOPED_TRACE(c.end);
        content->anchoredPosition = {0, c.from};
        s.Tick();
        s.e().input().PressFinger(0, s.Px({540, 960}));
        s.Tick();
        for (int i = 1; i <= 5; ++i) {
            s.e().input().MoveFinger(0, s.Px({540, 960 + c.by * static_cast<float>(i) / 5}));
            s.Tick();
            EXPECT_GE(Y(), -1e-3f) << "frame " << i;
            EXPECT_LE(Y(), 1400 + 1e-3f) << "frame " << i;
        }
        EXPECT_TRUE(scroll->Dragging());
        EXPECT_NEAR(Y(), c.end, 1e-3f);
        s.e().input().ReleaseFinger(0);
        s.Tick();
        EXPECT_NEAR(Y(), c.end, 1e-3f);
    }
}

TEST_F(ScrollRectTest, InertiaGlidesOnDeterministicallyAndStops) {
    // Resets both offset and velocity, so that the second run starts from the same state as the
    // first.
    auto run = [this] {
        content->anchoredPosition = {0, 0};
        scroll->StopMovement();
        Drag({540, 700}, {0, 300}, 3);  // a quick flick
        std::vector<float> ys{Y()};
        for (int i = 0; i < 240; ++i) {
            s.Tick();
            ys.push_back(Y());
        }
        return ys;
    };
    const std::vector<float> first = run();
    EXPECT_GT(first[10], first[0] + 50);  // kept moving after the release
    EXPECT_EQ(first.back(), first[first.size() - 2]);  // and came to rest
    EXPECT_EQ(scroll->velocity, (Vec2{0, 0}));
    EXPECT_LE(first.back(), 1400);
    // Exact float equality is possible because every tick advances by the fixed `FRAME` step, not
    // by measured time.
    EXPECT_EQ(run(), first);  // the same frames give the same glide
}

TEST_F(ScrollRectTest, AGlideIntoTheEndStopsThere) {
    content->anchoredPosition = {0, 1200};
    // The drag alone asks for 1200 + 300 = 1500, already 100 past the end, so leftover velocity
    // would push against the limit.
    Drag({540, 700}, {0, 300}, 3);
    s.Tick(120);
    EXPECT_NEAR(Y(), 1400, 1e-3f);
    EXPECT_EQ(scroll->velocity.y, 0);
}

TEST_F(ScrollRectTest, NormalizedPositionAndWheel) {
    // Normalized y is 1 at the top and 0 at the bottom: 0.5 gives (1 - 0.5) * 1400 = 700. The
    // setters move the content at once, without a tick.
    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(Y(), 700, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 1400, 1e-3f);
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(Y(), 0, 1e-3f);

    s.e().ui().QueueScroll(s.Px({540, 960}), {0, -2});  // two lines toward the user: further down
    s.Tick();
    EXPECT_NEAR(Y(), 2 * scroll->scrollSensitivity, 1e-3f);
    s.e().ui().QueueScroll(s.Px({540, 960}), {0, 10});
    s.Tick();
    EXPECT_NEAR(Y(), 0, 1e-3f);
    // Sent while the list is at its top, where the same wheel step would move it if the pointer
    // position were ignored.
    s.e().ui().QueueScroll(s.Px({100, 100}), {0, -2});  // not over the list
    s.Tick();
    EXPECT_NEAR(Y(), 0, 1e-3f);
}

TEST_F(ScrollRectTest, ShortContentRestsAtItsPivot) {
    scroll->inertia = false;
    // At 300 units the list is shorter than the 600-unit viewport, so there is no range to scroll
    // and the normalized position reads 1.
    content->sizeDelta = {600, 300};
    Drag({540, 700}, {0, 200});
    EXPECT_NEAR(Y(), 0, 1e-3f);
    content->anchoredPosition = {0, -150};  // moved from code: clamped back in the next frame
    s.Tick();
    EXPECT_NEAR(Y(), 0, 1e-3f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-4f);
}

TEST_F(ScrollRectTest, HorizontalOnlyIgnoresVerticalMoves) {
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->inertia = false;
    content->sizeDelta = {1800, 600};
    // With pivot and anchors at the top left, x runs from 0 (left edge shown) to 600 - 1800 =
    // -1200.
    content->pivot = {0, 1};
    content->SetAnchors({0, 1}, {0, 1});
    s.Tick();
    Drag({700, 960}, {-400, 300});
    EXPECT_NEAR(content->anchoredPosition.x, -400, 1e-3f);
    EXPECT_EQ(content->anchoredPosition.y, 0);
}

TEST(LayoutGroupTest, AVerticalListGrowsWithItsRowsAndScrollsToTheLast) {
    UiTestScene s;
    SceneObject* view = s.Add("View", {540, 960}, {600, 600});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->inertia = false;
    SceneObject* c = s.e().CreateObject("Content", view);
    auto* content = c->AddComponent<RectTransform>();
    // The height starts at 0 and is set by `fitContent`; the top pivot keeps the upper edge in
    // place as the list grows downward.
    content->Pin({0.5f, 1}, {0, 0}, {600, 0});
    auto* list = c->AddComponent<VerticalLayoutGroup>();
    list->padding = {10, 10, 20, 20};
    list->spacing = 10;
    list->fitContent = true;
    scroll->content = content;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 8; ++i) {
        SceneObject* row = s.e().CreateObject("Row", c);
        auto* rt = row->AddComponent<RectTransform>();
        // The layout keeps the height of 100 but replaces the width of 50 with 600 - 10 - 10 =
        // 580.
        rt->sizeDelta = {50, 100};
        rows.push_back(rt);
    }
    s.Tick();
    EXPECT_NEAR(content->Size().y, 20 + 8 * 100 + 7 * 10 + 20, 1e-3f);
    const Rect top = content->ScreenRect();
    // Row 3 (0-based 2): 20 + 2 * 110 units below the content's top, full width inside padding.
    const Rect third = rows[2]->ScreenRect();
    EXPECT_NEAR(third.y + third.h, top.y + top.h - s.canvas->ScaleFactor() * (20 + 220), 1e-3f);
    EXPECT_NEAR(third.w, 580 * s.canvas->ScaleFactor(), 1e-3f);
    scroll->SetVerticalNormalizedPosition(0);
    const Rect last = rows.back()->ScreenRect();
    const Rect viewPx = view->GetComponent<RectTransform>()->ScreenRect();
    // At the end of the scroll the bottom padding of 20 units still separates the last row from
    // the viewport's edge.
    EXPECT_NEAR(last.y, viewPx.y + 20 * s.canvas->ScaleFactor(), 1e-3f);

    // A row switched off leaves the list; one destroyed this frame too.
    rows[0]->sceneObject().SetActive(false);
    s.e().Destroy(&rows[1]->sceneObject());
    s.Tick();
    // Six rows remain, with five gaps: 20 + 600 + 50 + 20 = 690.
    EXPECT_NEAR(content->Size().y, 20 + 6 * 100 + 5 * 10 + 20, 1e-3f);
}

TEST(LayoutGroupTest, GridAndHorizontalPlaceCellsInOrder) {
    UiTestScene s;
    SceneObject* g = s.Add("Grid", {540, 960}, {1000, 100});
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->cellSize = {300, 200};
    grid->cellSpacing = {20, 40};
    grid->fitContent = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(s.e().CreateObject("Cell", g)->AddComponent<RectTransform>());
    s.Tick();
    // Three columns fit 1000 units: 3 * 300 + 2 * 20 = 940; seven cells make three rows.
    EXPECT_NEAR(g->GetComponent<RectTransform>()->Size().y, 3 * 200 + 2 * 40, 1e-3f);
    const Rect gridPx = g->GetComponent<RectTransform>()->ScreenRect();
    const float k = s.canvas->ScaleFactor();
    const Rect fifth = cells[4]->ScreenRect();  // row 1, column 1
    // Cells fill row by row, so index 4 is one step in each direction: 300 + 20 = 320 across and
    // 200 + 40 = 240 down.
    EXPECT_NEAR(fifth.x, gridPx.x + 320 * k, 1e-3f);
    EXPECT_NEAR(fifth.y + fifth.h, gridPx.y + gridPx.h - 240 * k, 1e-3f);

    SceneObject* h = s.Add("Row", {540, 300}, {1000, 100});
    auto* line = h->AddComponent<HorizontalLayoutGroup>();
    line->spacing = 10;
    auto* left = s.e().CreateObject("L", h)->AddComponent<RectTransform>();
    auto* right = s.e().CreateObject("R", h)->AddComponent<RectTransform>();
    left->sizeDelta = right->sizeDelta = {200, 30};
    s.Tick();
    // The distance between left edges is the first cell's own width plus the spacing, 200 + 10.
    EXPECT_NEAR(right->ScreenRect().x - left->ScreenRect().x, 210 * k, 1e-3f);
    EXPECT_NEAR(right->ScreenRect().h, 100 * k, 1e-3f);  // stretched to the row's height
}

}  // namespace
