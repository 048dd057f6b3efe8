/*
 * Covers SwitchButton, a button with an on/off state that it shows by a sprite or by one of two
 * objects. One test taps it through the event system to see when the state flips relative to its
 * click listeners; the others call SetIsOn directly and look at the objects, the image or the
 * warnings that result.
 */
#include "kit/ui/SwitchButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Text.h"
#include "tests/kit/ui/UiControlsFixture.h"

namespace {

using com::tarnwick::plinth::ui::SwitchButton;
using engine::LogLevel;
using Type = SwitchButton::ChangeableButtonType;

class SwitchButtonTest : public varrow_test::UiControlsTest {};

TEST_F(SwitchButtonTest, AClickFlipsFirstUnlessSwitchedByHand) {
    struct Case {
        bool manuelSwitch;
        // The state as a listener sees it during the click. A self-flipping button has already
        // changed, so from off it gives true, false, true; one switched by hand stays off, as no
        // listener here calls SetIsOn.
        std::vector<bool> seenByListeners;  // over three taps, starting off
    };
    for (const Case& c : {Case{false, {true, false, true}}, Case{true, {false, false, false}}}) {
        SCOPED_TRACE(c.manuelSwitch ? "switched by hand" : "flips by itself");
        // A new scene per case, so the taps do not meet the button of the case before.
        SetUp();
        SwitchButton* s = AddControl<SwitchButton>("Music", {540, 960}, [&](SwitchButton& b) {
            b.manuelSwitch = c.manuelSwitch;
            b.onSprite = "Images/ui/on";
            b.offSprite = "Images/ui/off";
        });
        std::vector<bool> seen;
        s->onClick.Add([&] { seen.push_back(s->isOn()); });
        Tick();
        for (int i = 0; i < 3; ++i) Tap({540, 960});  // through the event system, as a finger does
        EXPECT_EQ(seen, c.seenByListeners);
    }
}

TEST_F(SwitchButtonTest, SceneObjectTypeShowsOneOfTwoObjectsAndSkipsAnAbsentOne) {
    engine::SceneObject* on = Place("OnMark", {100, 100});
    engine::SceneObject* off = Place("OffMark", {100, 300});
    SwitchButton* s = AddControl<SwitchButton>("Sound", {540, 960}, [&](SwitchButton& b) {
        b.type = Type::SceneObject;
        b.onObject = on;
        b.offObject = off;
    });
    s->SetIsOn(true);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    s->SetIsOn(false);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());

    // With the on object gone, switching on still has to hide the off object, and the gap is not
    // worth a warning.
    s->onObject = nullptr;
    s->SetIsOn(true);
    EXPECT_TRUE(s->isOn());
    EXPECT_FALSE(off->ActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(SwitchButtonTest, SpriteTypeSetsThePictureOfTheTargetImage) {
    SwitchButton* s = AddControl<SwitchButton>("Music", {540, 960}, [](SwitchButton& b) {
        b.onSprite = "Images/ui/on";
        b.offSprite = "";  // absent: no picture
    });
    auto* image = s->GetComponent<engine::Image>();
    s->SetIsOn(true);
    EXPECT_EQ(image->picture, "Images/ui/on");
    s->SetIsOn(false);
    // Unlike a StateButton, which keeps its picture when a state has no sprite, the empty sprite
    // here replaces the one shown.
    EXPECT_EQ(image->picture, "");
}

TEST_F(SwitchButtonTest, AWrongTargetGraphicWarnsAndKeepsTheState) {
    // No graphic at all.
    engine::SceneObject* bare = Place("Bare", {540, 400});
    auto* noGraphic = bare->AddComponent<SwitchButton>();
    noGraphic->SetIsOn(true);
    // The state is kept even though there is nothing to show it on.
    EXPECT_TRUE(noGraphic->isOn());
    EXPECT_TRUE(log.Contains("No Target Graphic: Bare", LogLevel::Warning));

    // A text as the target graphic.
    engine::SceneObject* labelled = Place("Labelled", {540, 700});
    labelled->AddComponent<engine::Text>();
    auto* textGraphic = labelled->AddComponent<SwitchButton>();
    textGraphic->SetIsOn(true);
    EXPECT_TRUE(textGraphic->isOn());
    EXPECT_TRUE(log.Contains("Target Graphic is not Image, change Target Graphic or Type: Labelled", LogLevel::Warning));
    // One warning from each of the two buttons, so neither adding them nor a single SetIsOn
    // reports twice.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

}  // namespace
