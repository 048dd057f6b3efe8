/*
 * Runs the popup example inside a real Engine and checks what a player would see and what is
 * logged. SetUp only registers two popup templates and a scene; nothing is built until a test
 * calls Load, so openOnStart or a template can still be changed first. Taps then go from the input
 * through the scene's buttons to the manager, which opens popups through PopupController. Time
 * moves only when a test ticks the engine, and the outcome is read from the controller's list, the
 * popup's fields and captured log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "kit/popup/PopupAnimation.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kit/example/ExamplePopup.h"
#include "kit/example/PopupExampleManager.h"
#include "kit/popup/PopupController.h"

using namespace engine;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::popupexample::manager::PopupExampleManager;
using com::tarnwick::popupexample::popup::ExamplePopup;

namespace {

// At this step 30 ticks are half a second, longer than the standard popup states need: opening is
// over within 0.25 s and closing within 0.2 s.
constexpr float FRAME = 1 / 60.0f;

// The example as its scene data lays it out: a canvas carrying the manager and its two buttons,
// a popup layer, and the two popup templates (a card, its text, a close button and the standard
// popup animator).
class PopupExampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Limits printing only: Log::Capture still receives Info lines at this level, and the
        // trace test depends on that.
        Log::SetPrintLevel(LogLevel::Warning);
        for (const char* name : {PopupExampleManager::POPUP_1, PopupExampleManager::POPUP_2}) {
            // Both names share one builder, so the two popups differ only by template name and by
            // what the opener sets on them.
            engine.RegisterTemplate(std::string("Popups/") + name, [](Engine& e, SceneObject* parent) {
                SceneObject* root = e.CreateObject("Example", parent);
                root->AddComponent<RectTransform>()->StretchFill();
                // An animator without these states can play neither the opening nor the closing;
                // the popup would log a line and skip the animation.
                com::tarnwick::plinth::popup::PopupAnimation::AddStates(*root->AddComponent<Animator>());
                auto* popup = root->AddComponent<ExamplePopup>();
                popup->background = root->AddComponent<Image>();
                SceneObject* text = e.CreateObject("Message", root);
                text->AddComponent<RectTransform>()->Pin({0.5f, 1}, {0, -100}, {600, 200});
                popup->message = text->AddComponent<Text>();
                // Must stay the last child of the root: the tests find the close button as
                // Children().back().
                SceneObject* close = e.CreateObject("Close", root);
                close->AddComponent<RectTransform>()->Pin({0.5f, 0}, {0, 100}, {400, 120});
                close->AddComponent<Image>();
                // Action 0 is the one that closes the top popup; other numbers, such as the 3 used
                // below, are only logged.
                close->AddComponent<Button>()->onClick.Add([popup] { popup->Clicked(0); });
                // Handed back inactive, so it is the opening that switches the copy on.
                root->SetActive(false);
                return root;
            });
        }
        // Runs at LoadScene, not here, so it sees whatever openOnStart holds by then. It also
        // fills manager and buttons, which are null before.
        engine.RegisterScene("Example", [this](Engine& e) {
            SceneObject* canvas = e.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            manager = canvas->AddComponent<PopupExampleManager>();
            manager->openOnStart = openOnStart;
            // The two buttons are 400 units apart and 160 high, so a tap on the centre of one
            // cannot land on the other.
            buttons[0] = AddButton(canvas, "Open1", 200, [this] { manager->OpenExamplePopup1(); });
            buttons[1] = AddButton(canvas, "Open2", -200, [this] { manager->OpenExamplePopup2(); });
            SceneObject* popupCanvas = e.CreateObject("PopupCanvas");
            // Sorts the popups above the canvas with the buttons, so an open popup takes the taps
            // meant for a button beneath it.
            popupCanvas->AddComponent<Canvas>()->sortingOrder = 10;
            SceneObject* layer = e.CreateObject("PopupLayer", popupCanvas);
            layer->AddComponent<RectTransform>()->StretchFill();
            // Popups are parented to the object with this tag; its name does not matter.
            layer->tag = "PopupLayer";
        });
    }
    // The print level belongs to Log, not to this engine, so it would otherwise carry over into
    // tests that run later in the process.
    void TearDown() override {
        Log::SetPrintLevel(LogLevel::Info);
    }

    static SceneObject* AddButton(SceneObject* canvas, const std::string& name, float y, std::function<void()> onClick) {
        SceneObject* o = canvas->engine().CreateObject(name, canvas);
        o->AddComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, y}, {600, 160});
        o->AddComponent<Image>();
        o->AddComponent<Button>()->onClick.Add(std::move(onClick));
        return o;
    }

    // Builds the scene and runs its first frame, after which an openOnStart popup is already open.
    // Whatever should shape the scene must be set before this call.
    void Load() {
        engine.LoadScene("Example");
        engine.Tick(FRAME);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(FRAME);
    }
    // A finger down and up over the object, one frame each, as a player taps it.
    void Tap(SceneObject* o) {
        // Taken once, before the press, so press and release hit the same point even if the object
        // moves in between.
        const Vec2 at = o->GetComponent<RectTransform>()->ScreenRect().Center();
        engine.input().PressFinger(0, at);
        engine.Tick(FRAME);
        engine.input().ReleaseFinger(0, at);
        engine.Tick(FRAME);
    }
    // The unchecked cast holds because the templates used here put an ExamplePopup on their root.
    // A null from GetPopup stays null.
    ExamplePopup* Popup(const std::string& name) {
        return static_cast<ExamplePopup*>(PopupController::Instance()->GetPopup(name));
    }
    // Keeps the logged order and drops other levels, so warnings and errors have to be counted
    // separately.
    static std::vector<std::string> InfoLines(const Log::Capture& log) {
        std::vector<std::string> lines;
        for (const auto& entry : log.Entries())
            if (entry.level == LogLevel::Info) lines.push_back(entry.text);
        return lines;
    }

    Engine engine;
    std::string openOnStart;
    PopupExampleManager* manager = nullptr;
    SceneObject* buttons[2] = {};
};

TEST_F(PopupExampleTest, EachButtonOpensItsPopupDressedByTheOpener) {
    struct Case {
        int button;
        const char* popup;
        const char* other;
        Color background;
        Color text;
    };
    const Case cases[] = {
        {0, "ExamplePopup1", "ExamplePopup2", PopupExampleManager::BLUE, Color::White()},
        {1, "ExamplePopup2", "ExamplePopup1", Color::Black(), PopupExampleManager::GREEN},
    };
    // The dress matches the names: a blue card and a black one, white text and green text.
    EXPECT_GT(PopupExampleManager::BLUE.b, PopupExampleManager::BLUE.r);
    EXPECT_GT(PopupExampleManager::BLUE.b, PopupExampleManager::BLUE.g);
    EXPECT_GT(PopupExampleManager::GREEN.g, PopupExampleManager::GREEN.r);
    EXPECT_GT(PopupExampleManager::GREEN.g, PopupExampleManager::GREEN.b);
    Load();
    // The cases share one scene, so each has to end with its popup closed; otherwise the next tap
    // would hit that popup instead of the button.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        Tap(buttons[c.button]);
        PopupController* controller = PopupController::Instance();
        // A tap takes only two frames, so this already holds while the opening animation is still
        // running.
        EXPECT_EQ(controller->OpenedPopups(), std::vector<std::string>{c.popup});
        ExamplePopup* p = Popup(c.popup);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->sceneObject().ActiveSelf());
        EXPECT_EQ(p->background->color, c.background);
        EXPECT_EQ(p->message->color, c.text);
        EXPECT_EQ(p->message->text, "This text set dynamically!");
        Frames(30);
        // The popup covers the buttons: a tap on the other button now lands on the popup.
        Tap(buttons[1 - c.button]);
        EXPECT_EQ(controller->OpenedPopups(), std::vector<std::string>{c.popup});
        Tap(p->sceneObject().Children().back());  // its close button
        // The popup leaves the list with the click, but its object stays active until the closing
        // animation ends, hence the frames before the last check.
        EXPECT_FALSE(controller->IsPopupActive());
        Frames(30);
        EXPECT_FALSE(p->sceneObject().ActiveSelf());
    }
}

TEST_F(PopupExampleTest, TracesOpenClickAndCloseInOrder) {
    Load();
    // Starts after Load, so lines from building the scene cannot get into the compared list or the
    // warning count.
    Log::Capture log;
    Tap(buttons[0]);
    Frames(30);  // the opening animation
    ExamplePopup* p = Popup("ExamplePopup1");
    p->Clicked(3);
    Tap(p->sceneObject().Children().back());
    Frames(30);
    // The line for action 0 comes after the closing lines: the popup closes first and reports the
    // click afterwards.
    EXPECT_EQ(InfoLines(log), (std::vector<std::string>{
                                  "Called before setActive(true)",
                                  "ExamplePopup Initialize",
                                  "Called after setActive(true)",
                                  "Click event. Action: 3",
                                  "Called before setActive(false)",
                                  "Called to close",
                                  "Click event. Action: 0",
                              }));
    EXPECT_FALSE(p->sceneObject().ActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

TEST_F(PopupExampleTest, OpenOnStartShowsThatPopupOnTheFirstFrame) {
    openOnStart = "ExamplePopup2";
    Load();
    EXPECT_TRUE(PopupController::Instance()->IsOpen("ExamplePopup2"));
    EXPECT_EQ(Popup("ExamplePopup2")->background->color, Color::Black());
}

TEST_F(PopupExampleTest, OpenOnStartNamingNoExamplePopupOpensNothingAndSaysSo) {
    // Has to exist before Load, because the error is logged while the scene starts.
    Log::Capture log;
    openOnStart = "ExamplePopup3";
    Load();
    EXPECT_FALSE(PopupController::Instance()->IsPopupActive());
    EXPECT_TRUE(log.Contains("openOnStart 'ExamplePopup3'", LogLevel::Error));
}

TEST_F(PopupExampleTest, ATemplateWithoutItsPartsStillOpensAndNamesTheMissingField) {
    // Registering a name again replaces the template from SetUp. This one has no image or text, so
    // the opener finds neither field set, yet the popup must still open.
    engine.RegisterTemplate("Popups/ExamplePopup1", [](Engine& e, SceneObject* parent) {
        SceneObject* root = e.CreateObject("Bare", parent);
        root->AddComponent<ExamplePopup>();
        root->SetActive(false);
        return root;
    });
    Load();
    Log::Capture log;
    manager->OpenExamplePopup1();
    EXPECT_TRUE(PopupController::Instance()->IsOpen("ExamplePopup1"));
    EXPECT_TRUE(log.Contains("'background'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("'message'", LogLevel::Error));
}

}  // namespace
