/*
 * Plays the popup example scene with taps and checks which popup is open, its colours and text,
 * and that a closed popup is used again. SetUp() loads the scene and runs one frame, after which
 * the first popup must already be open. Tap() finds its target by object name, and the
 * PopupController singleton tells which popup is open.
 */
#include "scenes/PopupExampleScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "kit/example/ExamplePopup.h"
#include "kit/example/PopupExampleManager.h"
#include "kit/popup/PopupController.h"

namespace {

using namespace engine;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::popupexample::manager::PopupExampleManager;
using com::tarnwick::popupexample::popup::ExamplePopup;

constexpr float FRAME = 1 / 60.0f;

// The authored example scene, played through the real input path.
class PopupExampleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The print level is a static setting of Log and outlives the test, so TearDown() puts it
        // to Info.
        Log::SetPrintLevel(LogLevel::Warning);
        scenes::RegisterPopupExampleScene(engine);
        engine.LoadScene(scenes::POPUP_EXAMPLE_SCENE);
        engine.Tick(FRAME);
    }
    void TearDown() override {
        Log::SetPrintLevel(LogLevel::Info);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(FRAME);
    }
    // A finger down and up over the named object's centre, one frame each.
    void Tap(const std::string& name) {
        SceneObject* o = engine.FindByName(name);
        ASSERT_NE(o, nullptr) << name;
        const Vec2 at = o->GetComponent<RectTransform>()->ScreenRect().Center();
        engine.input().PressFinger(0, at);
        // Without this frame the press and the release would fall into the same one.
        engine.Tick(FRAME);
        engine.input().ReleaseFinger(0, at);
        engine.Tick(FRAME);
    }
    ExamplePopup* Popup(const std::string& name) {
        // The cast is unchecked, so the name must belong to an ExamplePopup.
        return static_cast<ExamplePopup*>(PopupController::Instance()->GetPopup(name));
    }

    Engine engine;
};

TEST_F(PopupExampleSceneTest, ShowsTheBluePopupAtOnceAndEachButtonOpensItsOwn) {
    PopupController* controller = PopupController::Instance();
    ASSERT_TRUE(controller->IsOpen("ExamplePopup1"));
    // Kept for the last check, which compares pointers.
    ExamplePopup* blue = Popup("ExamplePopup1");
    EXPECT_EQ(blue->background->color, PopupExampleManager::BLUE);
    EXPECT_EQ(blue->message->color, Color::White());
    EXPECT_EQ(blue->message->text, "This text set dynamically!");
    EXPECT_EQ(blue->sceneObject().Parent(), engine.FindWithTag("PopupLayer"));
    Frames(30);

    Tap("Close");
    // The controller stops counting the popup as active at the tap, though its object stays active
    // until the animation ends.
    EXPECT_FALSE(controller->IsPopupActive());
    Frames(30);  // the closing animation
    EXPECT_FALSE(blue->sceneObject().ActiveSelf());

    Tap("OpenExamplePopup2");
    ASSERT_TRUE(controller->IsOpen("ExamplePopup2"));
    ExamplePopup* black = Popup("ExamplePopup2");
    EXPECT_EQ(black->background->color, Color::Black());
    EXPECT_EQ(black->message->color, PopupExampleManager::GREEN);
    EXPECT_EQ(black->message->text, "This text set dynamically!");
    Frames(30);
    Tap("Close");
    Frames(30);

    Tap("OpenExamplePopup1");
    EXPECT_TRUE(controller->IsOpen("ExamplePopup1"));
    EXPECT_EQ(Popup("ExamplePopup1"), blue);  // the same copy, reused
}

}  // namespace
