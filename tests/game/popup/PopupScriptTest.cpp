/*
 * Runs the example popup in a small engine and checks what it shows, what it logs and which scene
 * follows it. The fixture registers two scenes and one popup template, and the tests open that
 * template through the shared PopupController, with Initialize called from the controller's
 * callback. Time moves only when a test ticks the engine, so animated closings need frames, while
 * a popup without an animator finishes inside the closing call. The order of the Info log lines
 * stands as the record of the order of calls.
 */
#include "game/popup/PopupScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "kit/popup/PopupAnimation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/popup/PopupController.h"

namespace {

using namespace engine;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::varrow::popup::PopupScript;

// One tick at 60 frames a second, so the 30 ticks used below cover half a second.
constexpr float FRAME = 1 / 60.0f;

// A scene with a popup layer and the sample's template: a picture, two texts and the standard
// popup animator; and an empty "MenuScene" to leave for.
class PopupScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the popup's Info traces off the test output; a Log::Capture still receives them,
        // as the trace tests rely on.
        Log::SetPrintLevel(LogLevel::Warning);
        engine.RegisterScene("MenuScene", [](Engine&) {});
        engine.RegisterScene("Sample", [](Engine& e) { e.CreateObject("PopupLayer")->tag = "PopupLayer"; });
        // The lambda holds this, so it reads animated when a popup is built, not when the template
        // is registered. A test can therefore still change the flag after SetUp.
        engine.RegisterTemplate("Popups/PopupScript", [this](Engine& e, SceneObject* parent) {
            SceneObject* root = e.CreateObject("PopupScript", parent);
            if (animated) com::tarnwick::plinth::popup::PopupAnimation::AddStates(*root->AddComponent<Animator>());
            auto* p = root->AddComponent<PopupScript>();
            p->backImage = e.CreateObject("Back", root)->AddComponent<Image>();
            p->livesText = e.CreateObject("Lives", root)->AddComponent<Text>();
            p->headerText = e.CreateObject("Header", root)->AddComponent<Text>();
            root->SetActive(false);
            return root;
        });
        engine.LoadScene("Sample");
    }
    void TearDown() override {
        // The print level belongs to Log, not to the fixture, so it has to be put back or it would
        // carry over into later tests.
        Log::SetPrintLevel(LogLevel::Info);
    }

    // The callback writes to a local by reference, so it has to run before the controller's Open
    // returns; if it never runs, the result is null.
    PopupScript* Open(const std::string& picture, int lives, bool success) {
        PopupScript* opened = nullptr;
        PopupController::Instance()->Open<PopupScript>("PopupScript", [&](PopupScript* p) {
            p->Initialize(picture, lives, success);
            opened = p;
        });
        return opened;
    }
    static std::vector<std::string> InfoLines(const Log::Capture& log) {
        std::vector<std::string> lines;
        for (const auto& entry : log.Entries())
            if (entry.level == LogLevel::Info) lines.push_back(entry.text);
        return lines;
    }

    Engine engine;
    // Set this before the first Open, since the template reads it while building the popup.
    bool animated = true;
};

TEST_F(PopupScriptTest, TracesOpenClickAndCloseThenLeavesForTheMenu) {
    // The capture starts before the opening because the first expected lines are logged during it.
    Log::Capture log;
    PopupScript* p = Open("Images/ui/map", 2, true);
    for (int i = 0; i < 30; ++i) engine.Tick(FRAME);  // the opening animation
    // An action other than 0 is traced and nothing more: the popup stays open for the next click.
    p->Clicked(5);
    p->Clicked(0);
    EXPECT_TRUE(p->sceneObject().ActiveSelf());  // the closing animation plays
    EXPECT_EQ(engine.ActiveScene(), "Sample");
    for (int i = 0; i < 30 && engine.ActiveScene() == "Sample"; ++i) engine.Tick(FRAME);
    EXPECT_EQ(engine.ActiveScene(), "MenuScene");
    // Initialize runs between the two setActive(true) lines. The line for action 0 comes after the
    // closing lines because the click is logged once the close call has returned; the scene change
    // adds no Info line.
    EXPECT_EQ(InfoLines(log), (std::vector<std::string>{
                                  "Called before setActive(true)",
                                  "ExamplePopup Initialize",
                                  "Called after setActive(true)",
                                  "Click event. Action: 5",
                                  "Called before setActive(false)",
                                  "Called to close",
                                  "Click event. Action: 0",
                              }));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

// With no closing animation to wait for, Close() does everything before it returns, so the menu is
// active without a single tick.
TEST_F(PopupScriptTest, WithoutAnimatorTheMenuLoadsBeforeTheCloseIsTraced) {
    animated = false;
    Log::Capture log;
    Open("Images/ui/map", 1, false);
    PopupController::Instance()->Close();
    const std::vector<std::string> lines = InfoLines(log);
    // Guards the size() - 2 index below, which would wrap around on a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Called before setActive(false)");
    EXPECT_EQ(lines.back(), "Called to close");
    // Outside a frame the load takes effect at once, inside Closed().
    EXPECT_EQ(engine.ActiveScene(), "MenuScene");
}

TEST_F(PopupScriptTest, InitializeResetsWhatItShowsOnEveryOpening) {
    struct Case {
        bool success;
        int lives;
        const char* header;
        const char* livesLine;
    };
    // The second case must clear the lives line left by the first. The third shows that the line
    // depends on success and not on the count: 0 lives after a success still prints "...GAME OVER:
    // 0".
    const Case cases[] = {
        {true, 3, "SUCCESS", "PLAYER LIVES LEFT WHEN GAME OVER: 3"},
        {false, 3, "FAIL", ""},
        {true, 0, "SUCCESS", "PLAYER LIVES LEFT WHEN GAME OVER: 0"},
    };
    // One copy reused: each opening must overwrite the last one's texts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header + std::string(" ") + std::to_string(c.lives));
        PopupScript* p = Open(c.success ? "Images/ui/star" : "Images/ui/clock", c.lives, c.success);
        EXPECT_EQ(p->headerText->text, c.header);
        // The header has the same colour for success and failure; only its text differs.
        EXPECT_EQ(p->headerText->color, PopupScript::HEADER_COLOR);
        EXPECT_EQ(p->livesText->text, c.livesLine);
        EXPECT_EQ(p->backImage->picture, c.success ? "Images/ui/star" : "Images/ui/clock");
    }
    // Yellow: full red, nearly full green, no blue to speak of.
    EXPECT_EQ(PopupScript::HEADER_COLOR.r, 1.0f);
    EXPECT_GT(PopupScript::HEADER_COLOR.g, 0.9f);
    EXPECT_LT(PopupScript::HEADER_COLOR.b, 0.05f);
}

TEST_F(PopupScriptTest, ATemplateWithoutItsTextsNamesThemAndShowsTheRest) {
    // Registering under the same path replaces the template from SetUp, this time with livesText
    // and headerText left unset.
    engine.RegisterTemplate("Popups/PopupScript", [](Engine& e, SceneObject* parent) {
        SceneObject* root = e.CreateObject("PopupScript", parent);
        root->AddComponent<PopupScript>()->backImage = root->AddComponent<Image>();
        root->SetActive(false);
        return root;
    });
    Log::Capture log;
    PopupScript* p = Open("Images/ui/map", 2, true);
    // The missing texts are logged as errors by field name, yet the picture is still set and the
    // popup still counts as open.
    EXPECT_EQ(p->backImage->picture, "Images/ui/map");
    EXPECT_TRUE(PopupController::Instance()->IsOpen("PopupScript"));
    EXPECT_TRUE(log.Contains("'headerText'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("'livesText'", LogLevel::Error));
}

}  // namespace
