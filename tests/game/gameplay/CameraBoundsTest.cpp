#include "game/gameplay/CameraBounds.h"

#include <gtest/gtest.h>

namespace {

using com::tarnwick::varrow::gameplay::CameraBounds;
using engine::Rect;

// A view of 8 x 10 world units at the origin whose top 2 and bottom 1.5 units lie under HUD bars.
constexpr Rect VIEW{-4, -5, 8, 10};
constexpr Rect CLEAR{-4, -3.5f, 8, 6.5f};

struct Case {
    const char* what;
    Rect field, content;
    Rect range;  // expected camera centres
};

TEST(CameraBoundsTest, RangeOfCentres) {
    const Case cases[] = {
        // Field 12 x 14, content inset 1 at the sides and 2.2 at the ends: the field's edges
        // already let every row out from under the bars (the content's top, 4.8, is clear from y = 1.8).
        {"a large field: the view reaches its edges", {-6, -7, 12, 14}, {-5, -4.8f, 10, 9.6f}, {-2, -2, 4, 4}},
        // Content reaching the field's edges: its top row needs the view 2 units past the field's top.
        {"content to the edges: the view passes them by the bars' height", {-6, -7, 12, 14}, {-6, -7, 12, 14},
         {-2, -3.5f, 4, 7.5f}},
        // Field narrower and lower than the view, content fitting in the clear part: one position.
        {"a small field: centred", {-3, -4, 6, 8}, {-2.5f, -2.5f, 5, 5}, {0, 0, 0, 0}},
        // Fits, but not when centred: from the centred view up to the position that shows it all.
        {"a small field whose content needs the view raised", {-3, -4, 6, 8}, {-2.5f, -1, 5, 4.25f}, {0, 0, 0, 0.25f}},
        // Wider content than the clear part on a field smaller than the view.
        {"a field narrower than the view with wide content", {-3, -4, 6, 8}, {-4.5f, -2, 9, 4}, {-0.5f, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Rect r = CameraBounds{c.field, c.content}.Range(VIEW, CLEAR);
        EXPECT_NEAR(r.x, c.range.x, 1e-5f) << c.what;
        EXPECT_NEAR(r.y, c.range.y, 1e-5f) << c.what;
        EXPECT_NEAR(r.w, c.range.w, 1e-5f) << c.what;
        EXPECT_NEAR(r.h, c.range.h, 1e-5f) << c.what;
    }
}

TEST(CameraBoundsTest, TheRangeDependsOnTheViewsSizeNotWhereItIs) {
    const CameraBounds b{{-9, -11.5f, 18, 23}, {-8.4f, -9.7f, 16.8f, 19.4f}};
    const Rect here = b.Range(VIEW, CLEAR);
    const Rect moved = b.Range({3, 1, 8, 10}, {3, 2.5f, 8, 6.5f});
    EXPECT_EQ(here, moved);
    // A smaller (zoomed) view travels further, and every point of the content stays reachable:
    // at the range's ends the content's edges sit inside the clear part.
    const Rect zoomed = b.Range({-2, -2.5f, 4, 5}, {-2, -1.75f, 4, 3.25f});
    EXPECT_GT(zoomed.h, here.h);
    EXPECT_GE(zoomed.y + zoomed.h + 1.5f, 9.7f);   // the content's top comes clear of the top bar
    EXPECT_LE(zoomed.y - 1.75f, -9.7f);            // and its bottom clear of the bottom bar
    EXPECT_EQ(b.Clamp({100, -100}, VIEW, CLEAR).x, here.x + here.w);
    EXPECT_EQ(b.Clamp({100, -100}, VIEW, CLEAR).y, here.y);
}

}  // namespace
