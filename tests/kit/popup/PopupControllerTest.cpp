/*
 * Pins down the order of popup callbacks and the bookkeeping of PopupController, using popups that
 * record their calls in a shared trace. SetUp empties the trace, registers a scene with just the
 * tagged layer and templates of three kinds (no animator, an animator with the standard states, an
 * animator without them), then loads the scene. Tests open and close popups by name and compare
 * the trace, the controller's list and whether the copies are active. A popup leaves the list as
 * soon as it is closed, while its Closed callback may follow frames later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "kit/popup/PopupAnimation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "kit/popup/PopupController.h"

using namespace engine;
using com::tarnwick::plinth::popup::Popup;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::plinth::popup::PopupNotFoundError;

namespace {

// Global because the popups are created inside template builders and all write to one sequence.
// SetUp empties it; a test that cares only about later calls clears it again.
std::vector<std::string> trace;

// Opened and Close pass the call on to Popup; the other overrides only record it, so the base
// versions do not run.
struct TracePopup : Popup {
    std::string id;
    bool failOnMessage = false;
    void Opening() override { trace.push_back(id + ".Opening"); }
    void Opened() override {
        Popup::Opened();
        trace.push_back(id + ".Opened");
    }
    void Closing() override { trace.push_back(id + ".Closing"); }
    void Close() override {
        // Recorded before the base call, because without an animator Popup::Close runs Closed
        // inside itself. The other way round the trace would show Closed before Close.
        trace.push_back(id + ".Close");
        Popup::Close();
    }
    void Closed() override { trace.push_back(id + ".Closed"); }
    void ProcessInternalMessage(const std::string& action, const std::vector<std::any>&) override {
        // Thrown before anything is recorded, so a failing popup leaves no entry in the trace.
        if (failOnMessage) throw std::runtime_error("refused");
        trace.push_back(id + "." + action);
    }
};

class PopupControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace.clear();
        engine.RegisterScene("S", [](Engine& e) { e.CreateObject("layer")->tag = "PopupLayer"; });
        for (std::string name : {"A", "B", "C"}) {
            // The builder runs long after this loop has ended, so it holds its own copy of the
            // name.
            engine.RegisterTemplate("Popups/" + name, [name](Engine& e, SceneObject* parent) {
                SceneObject* root = e.CreateObject(name, parent);
                root->AddComponent<TracePopup>()->id = name;
                return root;
            });
        }
        engine.RegisterTemplate("Popups/Animated", [](Engine& e, SceneObject* parent) {
            SceneObject* root = e.CreateObject("Animated", parent);
            com::tarnwick::plinth::popup::PopupAnimation::AddStates(*root->AddComponent<Animator>());
            root->AddComponent<TracePopup>()->id = "Animated";
            return root;
        });
        // An animation controller without the popup states: both animations fail.
        engine.RegisterTemplate("Popups/Stateless", [](Engine& e, SceneObject* parent) {
            SceneObject* root = e.CreateObject("Stateless", parent);
            root->AddComponent<Animator>();
            root->AddComponent<TracePopup>()->id = "Stateless";
            return root;
        });
        engine.LoadScene("S");
        // The pointer stays usable when a scene is loaded again; the scene load test below goes on
        // using it.
        controller = PopupController::Instance();
    }

    Engine engine;
    PopupController* controller = nullptr;
};

TEST_F(PopupControllerTest, OpenRunsCallbacksInOrderUnderTheLayer) {
    // The initialiser runs between Opening and Opened, so whatever it sets on the popup is in
    // place when Opened is called.
    controller->Open<TracePopup>("A", [](TracePopup* p) { trace.push_back(p->id + ".Initialize"); });
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Opening", "A.Initialize", "A.Opened"}));
    EXPECT_TRUE(controller->IsOpen("A"));
    EXPECT_EQ(controller->GetPopup("A")->sceneObject().Parent(), engine.FindWithTag("PopupLayer"));
}

TEST_F(PopupControllerTest, CloseWithNothingOpenIsFalseAndWithoutAnimatorClosedRunsInside) {
    EXPECT_FALSE(controller->Close());
    controller->Open<TracePopup>("A");
    trace.clear();
    EXPECT_TRUE(controller->Close());
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Closing", "A.Close", "A.Closed"}));
    EXPECT_FALSE(controller->IsPopupActive());
    // Closing keeps the copy: GetPopup still finds it, only switched off.
    EXPECT_FALSE(controller->GetPopup("A")->sceneObject().ActiveSelf());
}

TEST_F(PopupControllerTest, OpenClosesWhatIsOpenAndOpenTopStacksAndReorders) {
    controller->Open<TracePopup>("A");
    // Open closes A first, so B ends up alone on the list; OpenTop below leaves the others open.
    controller->Open<TracePopup>("B");
    EXPECT_EQ(controller->OpenedPopups(), (std::vector<std::string>{"B"}));
    controller->OpenTop<TracePopup>("C");
    controller->OpenTop<TracePopup>("B");  // already open below the top: moves up, same copy
    EXPECT_EQ(controller->OpenedPopups(), (std::vector<std::string>{"C", "B"}));
    // IsOpen is true for the top popup only. C is still on the list, but beneath B.
    EXPECT_FALSE(controller->IsOpen("C"));
    EXPECT_TRUE(controller->IsOpen("B"));
    controller->CloseAll();
    EXPECT_FALSE(controller->IsPopupActive());
}

TEST_F(PopupControllerTest, OpeningANameWithoutTemplateThrowsAndLeavesTheTopAlone) {
    controller->Open<TracePopup>("A");
    // The template lookup fails before the list is touched, so A remains both the only entry and
    // the top.
    EXPECT_THROW(controller->OpenTop<TracePopup>("Missing"), PopupNotFoundError);
    EXPECT_EQ(controller->OpenedPopups(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(controller->IsOpen("A"));
}

// No template adds this type, so asking for any popup as an OtherPopup has to fail.
struct OtherPopup : Popup {};

// Asking for an already-open popup as a component it does not have fails before anything moves:
// both popups stay on the list in their order, so A can still be closed.
TEST_F(PopupControllerTest, OpeningAnOpenPopupAsTheWrongTypeLeavesTheListAsItWas) {
    controller->Open<TracePopup>("A");
    controller->OpenTop<TracePopup>("B");
    EXPECT_THROW(controller->OpenTop<OtherPopup>("B"), std::runtime_error);
    EXPECT_EQ(controller->OpenedPopups(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(controller->IsOpen("B"));
    // B was tried as the top; A lies below it, where a successful OpenTop would have moved it up
    // and changed the order.
    EXPECT_THROW(controller->OpenTop<OtherPopup>("A"), std::runtime_error);
    EXPECT_EQ(controller->OpenedPopups(), (std::vector<std::string>{"A", "B"}));
    controller->CloseAll();
    EXPECT_FALSE(controller->GetPopup("A")->sceneObject().ActiveSelf());
    EXPECT_FALSE(controller->GetPopup("B")->sceneObject().ActiveSelf());
}

TEST_F(PopupControllerTest, AFailingInitialisationReachesTheCallerAndKeepsTheBookkeeping) {
    controller->Open<TracePopup>("A");
    // The initialiser throws when B already exists. B must not stay on the list, and A must be the
    // top again.
    EXPECT_THROW(controller->OpenTop<TracePopup>("B", [](TracePopup*) { throw std::runtime_error("bad"); }),
                 std::runtime_error);
    EXPECT_EQ(controller->OpenedPopups(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(controller->IsOpen("A"));
}

TEST_F(PopupControllerTest, AnimatedCloseWaitsForTheClosedState) {
    controller->Open<TracePopup>("Animated");
    trace.clear();
    controller->Close();
    EXPECT_FALSE(controller->IsPopupActive());  // bookkeeping at once
    EXPECT_EQ(trace, (std::vector<std::string>{"Animated.Closing", "Animated.Close"}));
    // Closing does not destroy the copy, so this reference still holds after the closing
    // animation.
    SceneObject& copy = controller->GetPopup("Animated")->sceneObject();
    EXPECT_TRUE(copy.ActiveSelf());
    // Stops after 60 frames, one second, so a Closed that never comes fails the next check instead
    // of looping forever. The two closing calls are already in the trace, which back() needs.
    for (int i = 0; i < 60 && trace.back() != "Animated.Closed"; ++i) engine.Tick(1 / 60.0f);
    EXPECT_EQ(trace.back(), "Animated.Closed");
    EXPECT_FALSE(copy.ActiveSelf());
}

TEST_F(PopupControllerTest, AnAnimationThatCannotPlayIsLoggedAndThePopupStillOpensAndCloses) {
    Log::Capture log;
    controller->Open<TracePopup>("Stateless");
    EXPECT_TRUE(controller->IsOpen("Stateless"));
    // The animation controller warns of the missing state; the popup adds its own line.
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
    // The line begins with the same words for opening and closing; only the quoted state tells the
    // two apart.
    EXPECT_TRUE(log.Contains("Popup.Close() Exception : the animation controller has no state 'Open'", LogLevel::Info));
    log.Clear();
    EXPECT_TRUE(controller->Close());
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains("Popup.Close() Exception : the animation controller has no state 'Close'", LogLevel::Info));
    EXPECT_EQ(trace.back(), "Stateless.Closed");  // at once, as without an animation controller
}

TEST_F(PopupControllerTest, SceneLoadDuringClosingDropsClosedAndResets) {
    controller->Open<TracePopup>("Animated");
    controller->Close();
    // Replaces the scene while the closing animation is still running. The closing copy goes with
    // the old scene, so its Closed must not arrive later.
    engine.LoadScene("S");
    // One second, well past the 0.2 s that the closing animation would have needed.
    for (int i = 0; i < 60; ++i) engine.Tick(1 / 60.0f);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Animated.Closed"), 0);
    EXPECT_TRUE(controller->OpenedPopups().empty());
    // The layer of the old scene is gone as well, so this has to be the one from the new scene.
    EXPECT_NE(controller->PopupLayer(), nullptr);
    controller->Open<TracePopup>("A");  // a fresh copy in the new scene
    EXPECT_TRUE(controller->IsOpen("A"));
}

TEST_F(PopupControllerTest, MessagesReachEveryOpenPopupDespiteOneFailure) {
    Log::Capture log;
    controller->OpenTop<TracePopup>("A");
    controller->OpenTop<TracePopup>("B", [](TracePopup* p) { p->failOnMessage = true; });
    controller->OpenTop<TracePopup>("C");
    trace.clear();
    controller->ProcessMessage("ping", {});
    // Messages go out in list order. B throws between the other two, so the entry from C shows
    // that one failure does not stop the rest.
    EXPECT_EQ(trace, (std::vector<std::string>{"A.ping", "C.ping"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("ProcessInternalMessage Error: std.runtime_error: refused", LogLevel::Warning));
    controller->ProcessInterrnalMessage("", "x", {});
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(PopupControllerTest, FailuresOfLookupsAreLoggedNotThrown) {
    Log::Capture log;
    // GetPopup and Reload only log a warning for an unknown name, whereas opening one throws
    // PopupNotFoundError.
    EXPECT_EQ(controller->GetPopup("Nope"), nullptr);
    controller->Reload("Nope");
    EXPECT_TRUE(log.Contains("GetPopup Error: ", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("Reload Error: ", LogLevel::Warning));
}

TEST_F(PopupControllerTest, ClickZeroClosesTheTopPopup) {
    controller->Open<TracePopup>("A");
    controller->GetPopup("A")->Clicked(0);
    EXPECT_FALSE(controller->IsPopupActive());
    // The closed copy can still be clicked. With the list empty there is nothing to close, and the
    // click passes without an error.
    controller->GetPopup("A")->Clicked(0);  // a second click finds nothing open
    EXPECT_FALSE(controller->IsPopupActive());
}

}  // namespace
