/*
 * Drives buttons with simulated fingers and checks clicks, selection states, tints and scrolling.
 * Positions are written in canvas units and turned into screen pixels by s.Px; input is then
 * queued on the engine and takes effect when the scene ticks, so the tests tick between steps that
 * must fall in separate frames. Listeners count clicks, and the expectations read those counters
 * along with the button's state. The later fixture puts a button inside a scroll area, where the
 * same finger movement can end as a click or as a drag.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using uitest::UiTestScene;

namespace {

using State = Button::SelectionState;

class ButtonTest : public ::testing::Test {
protected:
    // The closing tick runs a frame on the new buttons before a test sends input.
    void SetUp() override {
        a = s.AddButton("A", {540, 960}, {400, 200});
        b = s.AddButton("B", {540, 400}, {400, 200});
        a->onClick.Add([this] { ++clicksA; });
        b->onClick.Add([this] { ++clicksB; });
        s.Tick();
    }
    // Queues the event and runs one frame, so a Press followed by a Release is seen as two frames,
    // not one.
    void Press(Vec2 canvas, int finger = 0) {
        s.e().input().PressFinger(finger, s.Px(canvas));
        s.Tick();
    }
    void Move(Vec2 canvas, int finger = 0) {
        s.e().input().MoveFinger(finger, s.Px(canvas));
        s.Tick();
    }
    void Release(Vec2 canvas, int finger = 0) {
        s.e().input().ReleaseFinger(finger, s.Px(canvas));
        s.Tick();
    }

    UiTestScene s;
    Button* a = nullptr;
    Button* b = nullptr;
    int clicksA = 0, clicksB = 0;
    const Vec2 onA{540, 960}, onB{540, 400}, outside{540, 1600};
};

// One finger's journey and the click totals expected at its end.
struct Path {
    const char* name;
    std::vector<std::pair<char, Vec2>> steps;  // 'd' down, 'm' move, 'u' up, 'c' cancel
    int clicksA, clicksB;
};

// Points are chosen against A's rectangle: A2 at (700, 1000) is still inside it, while off is over
// neither button.
TEST_F(ButtonTest, AClickIsDownAndUpOverTheSameButton) {
    const Vec2 A{540, 960}, A2{700, 1000}, B{540, 400}, off{540, 1600};
    const std::vector<Path> paths = {
        {"tap", {{'d', A}, {'u', A}}, 1, 0},
        {"slide within the button", {{'d', A}, {'m', A2}, {'u', A2}}, 1, 0},
        {"slide off and release outside", {{'d', A}, {'m', off}, {'u', off}}, 0, 0},
        {"slide off and back", {{'d', A}, {'m', off}, {'m', A}, {'u', A}}, 1, 0},
        {"down on B, up on A", {{'d', B}, {'m', A}, {'u', A}}, 0, 0},
        {"down outside, up on A", {{'d', off}, {'m', A}, {'u', A}}, 0, 0},
        {"cancelled", {{'d', A}, {'c', A}}, 0, 0},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // The paths share one scene, so the counters start again for each; a finger left down by
        // one path would also leak into the next, and so each path ends in 'u' or 'c'.
        clicksA = clicksB = 0;
        for (const auto& [kind, at] : p.steps) {
            switch (kind) {
                case 'd': Press(at); break;
                case 'm': Move(at); break;
                case 'u': Release(at); break;
                case 'c': s.e().input().CancelFinger(0); s.Tick(); break;
            }
        }
        // One more frame, so that a click arriving late would be counted too.
        s.Tick();
        EXPECT_EQ(clicksA, p.clicksA);
        EXPECT_EQ(clicksB, p.clicksB);
    }
}

TEST_F(ButtonTest, FingersAreHandledEachOnItsOwn) {
    Press(onA, 0);
    Press(onB, 1);  // a second finger taps B while the first holds A
    Release(onB, 1);
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(a->CurrentState(), State::Pressed);
    Release(onA, 0);
    EXPECT_EQ(clicksA, 1);

    // A finger that began elsewhere and comes up over A does not click it.
    Press(outside, 2);
    // Finger 2 went down over nothing, so arriving on A gives it no press there to complete.
    Move(onA, 2);
    Release(onA, 2);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonTest, ChildGraphicsPressTheirButton) {
    Image* icon = s.AddImage("Icon", {200, 100}, {100, 100}, &a->sceneObject());  // centred in A
    // Confirms that the icon, not A's own image, is the topmost hit, so the tap below really has
    // to find its way from child to button.
    EXPECT_EQ(s.e().ui().RaycastAll(s.Px(onA)).front().graphic, icon);
    s.Tap(s.Px(onA));
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonTest, NotInteractableMeansNoClickAndTheDisabledTint) {
    a->interactable = false;
    s.Tap(s.Px(onA));
    // Click() skips the pointer handling, so the flag has to be checked on this way as well.
    a->Click();
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(a->CurrentState(), State::Disabled);
    EXPECT_EQ(a->ShownState(), State::Disabled);
    // Ten ticks outlast the colour fade, so the tint can be compared exactly.
    s.Tick(10);
    EXPECT_EQ(a->targetGraphic->Tint(), a->colors.disabledColor);

    a->interactable = true;
    SceneObject* parent = s.e().CreateObject("Group", s.canvasObject);
    // B's own interactable flag stays true; only the group above it refuses, which IsInteractable
    // has to take into account.
    parent->AddComponent<CanvasGroup>()->interactable = false;
    b->sceneObject().SetParent(parent);
    s.Tap(s.Px(onB));
    b->Click();
    EXPECT_EQ(clicksB, 0);
    EXPECT_FALSE(b->IsInteractable());

    // Programmatic clicks respect the active flag too.
    a->Click();
    EXPECT_EQ(clicksA, 1);
    // The count stays at the 1 from the click just before, which shows that this second Click()
    // did nothing.
    a->sceneObject().SetActive(false);
    a->Click();
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonTest, StatesTintTheTargetGraphic) {
    Graphic* g = a->targetGraphic.Get();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(a->ShownState(), State::Normal);
    EXPECT_EQ(g->Tint(), Color::White());

    Press(onA);
    EXPECT_EQ(a->ShownState(), State::Pressed);
    s.Tick(3);  // half of the 0.1 s fade
    const Color half = g->Tint();
    // The fade starts at white, so half way the red channel is the mean of 1 and the pressed red.
    // The tolerance leaves room for frame rounding.
    EXPECT_NEAR(half.r, (1 + a->colors.pressedColor.r) / 2, 0.02f);
    s.Tick(10);
    EXPECT_EQ(g->Tint(), a->colors.pressedColor);
    EXPECT_NEAR(g->DrawColor().r, a->colors.pressedColor.r, 1e-6f);

    // Pressing also selected A, so with the finger away it falls back to Selected and not to
    // Normal.
    Move(outside);  // still held, but not over the button any more
    EXPECT_EQ(a->ShownState(), State::Selected);
    Move(onA);
    EXPECT_EQ(a->ShownState(), State::Pressed);
    Release(onA);
    EXPECT_EQ(a->ShownState(), State::Selected);  // the last pressed control stays selected
    EXPECT_EQ(s.e().ui().CurrentSelected(), &a->sceneObject());

    s.Tap(s.Px(outside));  // a press elsewhere clears the selection
    EXPECT_EQ(a->ShownState(), State::Normal);
    EXPECT_EQ(s.e().ui().CurrentSelected(), nullptr);

    s.e().ui().SetHoverPoint(s.Px(onA));  // a desktop mouse hovering
    s.Tick();
    EXPECT_EQ(a->ShownState(), State::Highlighted);
    s.e().ui().SetHoverPoint(std::nullopt);
    s.Tick();
    EXPECT_EQ(a->ShownState(), State::Normal);
}

TEST_F(ButtonTest, ADeactivatedButtonDoesNotClickOnRelease) {
    Press(onA);
    a->sceneObject().SetActive(false);
    Release(onA);
    EXPECT_EQ(clicksA, 0);
    // Reactivated, the button shows Normal: neither the press nor the selection outlives the
    // deactivation.
    a->sceneObject().SetActive(true);
    EXPECT_EQ(a->ShownState(), State::Normal);
}

TEST_F(ButtonTest, AFailingListenerIsLoggedAndStopsThatClickOnly) {
    Log::Capture log;
    Log::SetQuiet(true);
    // Added after the counting listener from SetUp, so the counter goes up before this one throws.
    a->onClick.Add([] { throw std::runtime_error("listener broke"); });
    s.Tap(s.Px(onA));
    s.Tap(s.Px(onA));
    // Quiet mode is set through a static call and not tied to this scene, so it is switched back
    // before the expectations.
    Log::SetQuiet(false);
    EXPECT_EQ(clicksA, 2);  // the first listener ran both times
    EXPECT_TRUE(log.Contains("onClick", LogLevel::Error));
    EXPECT_TRUE(log.Contains("listener broke", LogLevel::Error));
}

// A control that does its own work before the listeners run, as switches do.
struct Toggle : Button {
    bool isOn = false;

protected:
    // Flips first and then hands on to Button::Press, so that listeners read the new value.
    void Press() override {
        isOn = !isOn;
        Button::Press();
    }
};

TEST(ButtonDerivedTest, PressRunsBeforeTheListeners) {
    UiTestScene s;
    SceneObject* o = s.Add("Toggle", {540, 960}, {300, 300});
    o->AddComponent<Image>();
    auto* t = o->AddComponent<Toggle>();
    std::vector<bool> seen;
    // Records the state as a listener sees it: the tap turns it on and gives true, Click() turns
    // it off and gives false. Were the listeners run before the flip, the result would be false,
    // true.
    t->onClick.Add([&] { seen.push_back(t->isOn); });
    s.Tick();
    s.Tap(s.Px({540, 960}));
    t->Click();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A scroll list of buttons: a drag scrolls the list and never clicks.
class ButtonInScrollTest : public ::testing::Test {
protected:
    // The view covers canvas y 660..1260. The content is 2000 tall and pinned to the view's top,
    // so its bottom lies at 1260 - 2000 = -740, and a row centred at 1900 in it sits at canvas y
    // 1160.
    void SetUp() override {
        SceneObject* view = s.Add("View", {540, 960}, {600, 600});
        scroll = view->AddComponent<ScrollRect>();
        SceneObject* content = s.e().CreateObject("Content", view);
        auto* crt = content->AddComponent<RectTransform>();
        crt->Pin({0.5f, 1}, {0, 0}, {600, 2000});
        scroll->content = crt;
        // Without inertia the content moves only with the finger, so exact positions can be
        // expected after the release.
        scroll->inertia = false;
        row = s.AddButton("Row", {300, 1900}, {600, 200}, content);  // top row, canvas y 1060..1260
        row->onClick.Add([this] { ++clicks; });
        s.Tick();
    }
    UiTestScene s;
    ScrollRect* scroll = nullptr;
    Button* row = nullptr;
    int clicks = 0;
};

TEST_F(ButtonInScrollTest, SmallJitterStillClicks) {
    s.e().input().PressFinger(0, s.Px({540, 1200}));
    s.Tick();
    // The offset is added after Px and is therefore in pixels: at 0.5 pixels per unit, 6 px are 12
    // canvas units, and the finger stays on the row.
    s.e().input().MoveFinger(0, s.Px({540, 1200}) + Vec2{0, 6});  // under the 10 px threshold
    s.Tick();
    s.e().input().ReleaseFinger(0);
    s.Tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroll->content->anchoredPosition, (Vec2{0, 0}));
}

TEST_F(ButtonInScrollTest, OnADenseScreenTheThresholdIsInPoints) {
    s.e().input().SetPixelsPerPoint(3);  // a phone page at devicePixelRatio 3
    const Vec2 start = s.Px({540, 1200});
    s.e().input().PressFinger(0, start);
    s.Tick();
    // Measured in raw pixels, 27 would already be past a threshold of 10; the row staying pressed
    // shows that the distance is divided by 3 first.
    s.e().input().MoveFinger(0, start + Vec2{0, 27});  // 9 points: still a press
    s.Tick();
    EXPECT_EQ(row->ShownState(), State::Pressed);
    EXPECT_FALSE(scroll->Dragging());
    s.e().input().MoveFinger(0, start + Vec2{0, 33});  // 11 points: a drag
    s.Tick();
    EXPECT_TRUE(scroll->Dragging());
    s.e().input().ReleaseFinger(0);
    s.Tick();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonInScrollTest, ADragBeyondTheThresholdScrollsAndCancelsThePress) {
    const Vec2 start = s.Px({540, 1200});
    s.e().input().PressFinger(0, start);
    s.Tick();
    EXPECT_EQ(row->ShownState(), State::Pressed);
    s.e().input().MoveFinger(0, start + Vec2{0, 9});  // short of the 10 px threshold: nothing moves
    s.Tick();
    EXPECT_EQ(row->ShownState(), State::Pressed);
    EXPECT_FALSE(scroll->Dragging());
    EXPECT_EQ(scroll->content->anchoredPosition.y, 0);
    s.e().input().MoveFinger(0, start + Vec2{0, 40});  // 40 px up, 30 past the threshold: 60 canvas units
    s.Tick();
    EXPECT_EQ(row->ShownState(), State::Normal);
    EXPECT_TRUE(scroll->Dragging());
    // Follows from where the finger crossed the threshold: no jump of the threshold's 10 px.
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 60, 1e-3f);
    // 50 px less the threshold's 10 leave 40, which at 0.5 pixels per unit make 80 canvas units.
    s.e().input().MoveFinger(0, start + Vec2{0, 50});
    s.Tick();
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 80, 1e-3f);  // then every pixel
    // The finger lifts where it went down, which would be a click had the drag not cancelled the
    // press for good.
    s.e().input().MoveFinger(0, start);  // back over the row before lifting
    s.Tick();
    s.e().input().ReleaseFinger(0);
    s.Tick();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(scroll->Dragging());
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 0, 1e-3f);  // with the finger, to its start
}

TEST_F(ButtonInScrollTest, ALongJumpStraightToTheReleaseIsADragToo) {
    const Vec2 start = s.Px({540, 1200});
    s.e().input().PressFinger(0, start);
    // No tick and no move event come between press and release, so the release position alone has
    // to reveal the drag: 100 - 10 = 90 px, or 180 canvas units.
    s.e().input().ReleaseFinger(0, start + Vec2{0, 100});
    s.Tick(3);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 180, 1e-3f);  // the 90 px past the threshold
}

// The button covers x 40..1040 and y 460..1460, so both points are on it. The finger travels 350
// px along each axis, far past the drag threshold, but there is no ScrollRect to take the press
// over.
TEST(ButtonNoScrollTest, MovingFarWithoutAScrollAreaStillClicksOnTheSameButton) {
    UiTestScene s;
    Button* big = s.AddButton("Big", {540, 960}, {1000, 1000});
    int clicks = 0;
    big->onClick.Add([&] { ++clicks; });
    s.Tick();
    s.e().input().PressFinger(0, s.Px({200, 600}));
    s.Tick();
    s.e().input().MoveFinger(0, s.Px({900, 1300}));
    s.Tick();
    s.e().input().ReleaseFinger(0);
    s.Tick();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
