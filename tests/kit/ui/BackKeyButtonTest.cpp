/*
 * Drives one engine through three back presses, running a frame after each, and tells from the
 * button's click count who answered: 1, then still 1 with a popup open, then 2.
 */
#include "kit/ui/BackKeyButton.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "kit/popup/PopupController.h"

using namespace engine;
namespace kit = com::tarnwick::plinth;

namespace {

struct Plain : kit::popup::Popup {};

// The back key clicks its button, but not while a popup is up: the popup answers it (it closes),
// and the next press clicks the button again.
TEST(BackKeyButtonTest, ClicksItsButtonOnlyWithNoPopupOpen) {
    {
        Engine e;
        SceneObject* canvas = e.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* layer = e.CreateObject("Layer", canvas);
        layer->tag = "PopupLayer";
        // The template is registered as "Popups/P" while Open below passes only "P"; the object it
        // builds must carry Plain, the type Open is asked for.
        e.RegisterTemplate("Popups/P", [](Engine& eng, SceneObject* parent) {
            SceneObject* o = eng.CreateObject("P", parent);
            o->AddComponent<Plain>();
            return o;
        });
        SceneObject* back = e.CreateObject("Back", canvas);
        int clicks = 0;
        back->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
        back->AddComponent<kit::ui::BackKeyButton>();
        e.Tick(1 / 60.f);
        e.input().PressBack();
        e.Tick(1 / 60.f);
        EXPECT_EQ(clicks, 1);
        kit::popup::PopupController::Instance()->Open<Plain>("P");
        e.input().PressBack();
        e.Tick(1 / 60.f);
        // If one press reached both the popup and the button, this would be 2, so the count is
        // checked along with the popup having closed.
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(kit::popup::PopupController::Instance()->IsPopupActive());
        e.input().PressBack();
        e.Tick(1 / 60.f);
        EXPECT_EQ(clicks, 2);
    }
}

}  // namespace
