/*
 * Drives a StateButton through its selection states by pressing, releasing, disabling and
 * deselecting it, and checks what it shows for each: one of five objects, a sprite on its image,
 * or the engine's colour tint. Presses and releases show their result at once in these tests,
 * while changes to interactable or to the selection are followed by a Tick before they are read.
 */
#include "kit/ui/StateButton.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/Math.h"
#include "tests/kit/ui/UiControlsFixture.h"

namespace {

using com::tarnwick::plinth::ui::StateButton;
using engine::LogLevel;
using State = engine::Button::SelectionState;
using Type = StateButton::ChangeableButtonType;

class StateButtonTest : public varrow_test::UiControlsTest {};

TEST_F(StateButtonTest, SceneObjectTypeShowsTheObjectOfTheCurrentState) {
    std::array<engine::SceneObject*, 5> marks{};
    // In the same order as marks, which the setup below hands to the matching state fields by
    // index.
    const std::array<const char*, 5> names = {"Normal", "Highlighted", "Pressed", "Selected", "Disabled"};
    for (size_t i = 0; i < marks.size(); ++i) marks[i] = Place(names[i], {100, 100 + 150.0f * static_cast<float>(i)});
    StateButton* b = AddControl<StateButton>("Play", {540, 960}, [&](StateButton& s) {
        s.type = Type::SceneObject;
        s.normalObject = marks[0];
        s.highlightedObject = marks[1];
        s.pressedObject = marks[2];
        s.selectedObject = marks[3];
        s.disabledObject = marks[4];
    });
    // Joins the names of all active marks, so two shown together, or none, fail the comparison as
    // well as a wrong one.
    auto shown = [&] {
        std::string out;
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i]->ActiveSelf()) out += names[i];
        return out;
    };
    Tick();
    EXPECT_EQ(shown(), "Normal");
    Down({540, 960});
    EXPECT_EQ(b->ShownState(), State::Pressed);
    EXPECT_EQ(shown(), "Pressed");
    Up({540, 960});
    EXPECT_EQ(shown(), "Selected");  // the last button pressed stays selected
    b->interactable = false;
    Tick();
    EXPECT_EQ(shown(), "Disabled");

    // An absent object is skipped; the others still follow the state.
    b->highlightedObject = nullptr;
    b->interactable = true;
    // The earlier tap left the button selected. Without this it would return to the selected
    // state, not to normal.
    eng->ui().SetSelected(nullptr);
    Tick();
    EXPECT_EQ(shown(), "Normal");
}

TEST_F(StateButtonTest, SpriteTypeKeepsTheImageWhenTheStateHasNoSprite) {
    StateButton* b = AddControl<StateButton>("Play", {540, 960}, [](StateButton& s) {
        s.normalSprite = "Images/ui/play";
        // Just two of the states get a sprite; the steps below visit the selected and disabled
        // ones to see what is left on the image.
        s.pressedSprite = "Images/ui/play_down";
    });
    auto* image = b->GetComponent<engine::Image>();
    Tick();
    EXPECT_EQ(image->picture, "Images/ui/play");
    Down({540, 960});
    EXPECT_EQ(image->picture, "Images/ui/play_down");
    Up({540, 960});  // selected now, which has no sprite of its own
    EXPECT_EQ(b->ShownState(), State::Selected);
    // The picture stays from the press, so a state without a sprite keeps the last one set and
    // does not fall back to the normal sprite.
    EXPECT_EQ(image->picture, "Images/ui/play_down");
    eng->ui().SetSelected(nullptr);
    Tick();
    EXPECT_EQ(image->picture, "Images/ui/play");
    b->interactable = false;
    Tick();
    EXPECT_EQ(b->ShownState(), State::Disabled);
    EXPECT_EQ(image->picture, "Images/ui/play");  // no disabled sprite: unchanged
    // States without a sprite are an accepted setup and must not be reported.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(StateButtonTest, TheEngineTintRunsUnlessStatesAreDisabled) {
    for (bool disableButtonStates : {false, true}) {
        SCOPED_TRACE(disableButtonStates);
        // Run again for each pass, so the second button starts in a new scene and not beside the
        // first at the same place.
        SetUp();
        StateButton* b = AddControl<StateButton>("Play", {540, 960}, [&](StateButton& s) {
            s.disableButtonStates = disableButtonStates;
            // No fade, so one tick is enough for the tint to reach its final value.
            s.colors.fadeDuration = 0;
        });
        b->interactable = false;
        Tick();
        const engine::Color tint = b->GetComponent<engine::Image>()->Tint();
        // With states disabled the alpha stays at a full 1; otherwise it takes the alpha of the
        // disabled colour.
        if (disableButtonStates)
            EXPECT_EQ(tint.a, 1.0f);
        else
            EXPECT_EQ(tint.a, b->colors.disabledColor.a);
    }
}

TEST_F(StateButtonTest, SpriteTypeWithoutAnImageWarns) {
    engine::SceneObject* bare = Place("Bare", {540, 400});
    // Added straight to a placed object, without AddControl and so without the Image that the
    // other tests find on their buttons.
    bare->AddComponent<StateButton>();
    Tick();
    EXPECT_TRUE(log.Contains("No Target Graphic: Bare", LogLevel::Warning));
}

}  // namespace
