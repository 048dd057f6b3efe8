/*
 * Exercises BarManager, which shows a value by sliding a fill sideways under a mask. The fixture
 * puts a 400 wide fill in a mask of the same width, and the tests read the fill's anchored x. That
 * x runs from -400 (empty) to 0 (full), so it follows (fraction - 1) * 400. The first Set after
 * init is cleared places the bar at once, while later changes need frames to pass, which Step
 * supplies.
 */
#include "kit/ui/BarManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/kit/ui/UiControlsFixture.h"

namespace {

using com::tarnwick::plinth::ui::BarManager;
using engine::LogLevel;

// A bar 400 canvas units wide; frames of 1/8 s add up exactly.
class BarManagerTest : public varrow_test::UiControlsTest {
protected:
    static constexpr float STEP = 0.125f;

    void SetUp() override {
        UiControlsTest::SetUp();
        engine::SceneObject* mask = Place("XpBar", {540, 960}, {400, 40});
        barRect = Place("Fill", {200, 20}, {400, 40}, mask)->GetComponent<engine::RectTransform>();
        // A start that matches no expected result: x must be replaced by the first Set, while y
        // must still be 7 at the end.
        barRect->anchoredPosition = {123, 7};
        manager = mask->AddComponent<BarManager>();
        manager->bar = barRect;
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) eng->Tick(STEP);
    }
    float X() const { return barRect->anchoredPosition.x; }

    engine::RectTransform* barRect = nullptr;
    BarManager* manager = nullptr;
};

TEST_F(BarManagerTest, TheFirstSetPlacesAtOnceAndLaterChangesMoveOverTheTweenTime) {
    // 5 in the range 0 to 10 is half, so x is (0.5 - 1) * 400 = -200.
    manager->Set(0, 10, 5);
    EXPECT_EQ(manager->width, 400.0f);
    EXPECT_EQ(X(), -200.0f);
    EXPECT_EQ(barRect->anchoredPosition.y, 7.0f);  // the vertical position stays
    EXPECT_FALSE(manager->tween);

    manager->ArrageBar(20);  // above max: full
    EXPECT_TRUE(manager->tween);
    Step(4);  // half of the 1 s
    EXPECT_FLOAT_EQ(X(), -100.0f);
    Step(4);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_FALSE(manager->tween);

    manager->ArrageBar(-3);  // below min: empty
    Step(8);
    EXPECT_EQ(X(), -400.0f);
    EXPECT_EQ(barRect->anchoredPosition.y, 7.0f);
}

TEST_F(BarManagerTest, AChangeDuringAnAnimationStartsFromWhereTheBarIs) {
    manager->Set(0, 10, 0);
    manager->ArrageBar(10);
    Step(2);  // a quarter of the way: -300
    manager->ArrageBar(5);
    EXPECT_FLOAT_EQ(manager->from, -300.0f);
    EXPECT_EQ(manager->to, -200.0f);
    // The second change has its own full second, so 4 frames of 0.125 s cover half of the way from
    // -300 to -200.
    Step(4);
    EXPECT_FLOAT_EQ(X(), -250.0f);
}

TEST_F(BarManagerTest, FillFractions) {
    struct Case {
        const char* name;
        float min, max, value, x;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"min equal to max", 3, 3, 3, -400},
        {"min equal to max, value above", 3, 3, 9, -400},
        {"a quarter", 0, 8, 2, -300},
        {"at max", 0, 8, 8, 0},
        {"NaN value", 0, 8, nan, -400},
        {"NaN range", nan, 8, 4, -400},
        {"infinite range", -inf, inf, 4, -400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes each case a first Set, which places the bar at once. Otherwise a case would start
        // a tween and X() would still show the case before it.
        manager->init = false;
        manager->Set(c.min, c.max, c.value);
        EXPECT_EQ(X(), c.x);
    }
}

TEST_F(BarManagerTest, WithoutABarItWarnsAndChangesNothing) {
    manager->bar = nullptr;
    manager->Set(0, 10, 5);
    // A Set that had no bar does not count as the first one.
    EXPECT_FALSE(manager->init);
    EXPECT_TRUE(log.Contains("BarManager: no bar to move on XpBar", LogLevel::Warning));
}

}  // namespace
