/*
 * Tests that a RadioButtonGroup keeps at most one of its buttons on, whether the index is written
 * in code or a button is tapped. The fixture stacks five buttons under the group's object, gives
 * each a mark object to show its on state, and lists them in the group in the same order. States
 * reads all five back after an action, for comparison with the expected row.
 */
#include "kit/ui/RadioButtonGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/RadioButton.h"
#include "tests/kit/ui/UiControlsFixture.h"

namespace {

using com::tarnwick::plinth::ui::RadioButton;
using com::tarnwick::plinth::ui::RadioButtonGroup;
using engine::LogLevel;

// A group of five radio buttons in a column, each showing "on" by a mark object.
class RadioButtonGroupTest : public varrow_test::UiControlsTest {
protected:
    void SetUp() override {
        UiControlsTest::SetUp();
        engine::SceneObject* column = Place("Choices", {540, 960}, {400, 1000});
        group = column->AddComponent<RadioButtonGroup>();
        for (int i = 0; i < 5; ++i) {
            // The marks are placed outside the column. Its children are then the five choices
            // alone, and a button's sibling position equals its index in the group.
            engine::SceneObject* mark = Place("Mark" + std::to_string(i), {900, 100});
            marks.push_back(mark);
            RadioButton* b = AddControl<RadioButton>(
                "Choice" + std::to_string(i), {200, 100 + 200.0f * static_cast<float>(i)},
                [&](RadioButton& r) {
                    r.type = RadioButton::ChangeableButtonType::SceneObject;
                    r.onObject = mark;
                },
                column);
            buttons.push_back(b);
            group->buttons.push_back(b);
        }
        Tick();
    }
    // A button counts as on when both its flag and its mark say so. A flag set without its mark
    // shown reads as off here.
    std::vector<bool> States() const {
        std::vector<bool> out;
        for (RadioButton* b : buttons) out.push_back(b->isOn() && b->onObject->ActiveSelf());
        return out;
    }
    // The middle of choice i in canvas units (the column's bottom left is at (340, 460)).
    static engine::Vec2 On(int i) { return {340 + 200, 460 + 100 + 200.0f * static_cast<float>(i)}; }

    RadioButtonGroup* group = nullptr;
    std::vector<RadioButton*> buttons;
    std::vector<engine::SceneObject*> marks;
};

TEST_F(RadioButtonGroupTest, WritingTheIndexLeavesOnlyThatButtonOn) {
    struct Case {
        int index;
        std::vector<bool> on;
    };
    const std::vector<Case> cases = {
        {2, {false, false, true, false, false}},
        {-1, {false, false, false, false, false}},
        {0, {true, false, false, false, false}},
        {4, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Turns all five on behind the group's back, so the write has to switch the others off and
        // not just the previously selected one. This also gives the -1 case something to clear.
        for (RadioButton* b : buttons) b->SetIsOn(true);
        group->SetSelectedIndex(c.index);
        EXPECT_EQ(group->SelectedIndex(), c.index);
        EXPECT_EQ(States(), c.on);
    }
}

TEST_F(RadioButtonGroupTest, AClickRunsItsListenersThenSelectsItsSiblingPosition) {
    // Neither a button nor the -1 that stands for no selection, so a listener that never ran would
    // be noticed.
    int seenIndex = -2;
    buttons[3]->onClick.Add([&] { seenIndex = group->SelectedIndex(); });
    group->Select(1);
    // Choice 3 is at x 340 + 200 = 540 and y 460 + 100 + 600 = 1160.
    Tap(On(3));
    EXPECT_EQ(seenIndex, 1);  // the listener ran before the group changed
    EXPECT_EQ(group->SelectedIndex(), 3);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(RadioButtonGroupTest, AnIndexPastTheLastButtonWarnsAndLeavesAllOff) {
    group->Select(2);
    // The last valid index is 4. Button 2, on until now, has to go off even though no button takes
    // its place.
    group->Select(5);
    EXPECT_EQ(States(), (std::vector<bool>(5, false)));
    EXPECT_TRUE(log.Contains("RadioButtonGroup: index 5 is outside the 5 buttons of Choices", LogLevel::Warning));
}

TEST_F(RadioButtonGroupTest, AButtonWithoutAGroupAboveOnlyRaisesItsClick) {
    int clicks = 0;
    RadioButton* loose = AddControl<RadioButton>("Loose", {540, 1700}, [](RadioButton& r) {
        r.type = RadioButton::ChangeableButtonType::SceneObject;
    });
    loose->onClick.Add([&] { ++clicks; });
    Tick();
    Tap({540, 1700});
    EXPECT_EQ(clicks, 1);
    // A click does not turn the button on by itself; that is left to a group, and there is none
    // above this one.
    EXPECT_FALSE(loose->isOn());
}

}  // namespace
