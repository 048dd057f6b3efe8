/*
 * Drives the engine's scenes, templates and coroutine tasks by hand: a test registers builders or
 * adds small components, then calls Tick with a chosen frame time and reads what the components
 * recorded. A scene change asked for inside a frame takes effect by the end of that Tick. A task
 * runs to its first wait inside StartTask, and later Ticks carry it from wait to wait. Tasks
 * belong to the component that started them, so they share its fate when it is destroyed or
 * deactivated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

using namespace engine;

namespace {

// Reports its destruction through a counter owned by the test, since the component itself is gone
// by the time the test looks.
struct Counter : Component {
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

// LoadScene("B") is called from an Update, so the old scene is still there for the rest of that
// frame: sawOld is true, and after the Tick inA is gone. The loader sits on the persistent keeper,
// which is why its pointer can still be read then.
TEST(SceneTest, LoadSceneReplacesAtFrameEndAndKeepsPersistentObjects) {
    Engine engine;
    int destroyed = 0;
    std::vector<std::string> loaded;
    engine.RegisterScene("A", [&](Engine& e) { e.CreateObject("inA")->AddComponent<Counter>()->destroyed = &destroyed; });
    engine.RegisterScene("B", [](Engine& e) { e.CreateObject("inB"); });
    engine.sceneLoaded.Add([&](const std::string& n) { loaded.push_back(n); });
    engine.LoadScene("A");  // outside a frame: at once
    SceneObject* keeper = engine.CreateObject("keeper");
    engine.DontDestroyOnLoad(keeper);

    struct Loader : Component {
        bool sawOld = false;
        bool done = false;
        void Update() override {
            // The keeper outlives the scene change, so without this flag each later Update would
            // ask for B again.
            if (done) return;
            done = true;
            engine().LoadScene("B");
            sawOld = engine().FindByName("inA") != nullptr;
        }
    };
    auto* loader = keeper->AddComponent<Loader>();
    engine.Tick(0.1f);
    EXPECT_TRUE(loader->sawOld);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(engine.FindByName("inA"), nullptr);
    EXPECT_NE(engine.FindByName("inB"), nullptr);
    EXPECT_EQ(engine.FindByName("keeper"), keeper);
    EXPECT_EQ(engine.ActiveScene(), "B");
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
}

// A failed load leaves A active, and a failed Instantiate returns null. The errors go to the log,
// where the capture finds them.
TEST(SceneTest, UnknownSceneOrTemplateIsOneErrorAndNothingChanges) {
    Engine engine;
    Log::Capture log;
    engine.RegisterScene("A", [](Engine& e) { e.CreateObject("inA"); });
    engine.LoadScene("A");
    engine.LoadScene("Nope");
    EXPECT_EQ(engine.ActiveScene(), "A");
    EXPECT_EQ(engine.Instantiate("Popups/Nope"), nullptr);
    EXPECT_TRUE(log.Contains("Scene 'Nope' is not registered", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Template 'Popups/Nope' is not registered", LogLevel::Error));
}

TEST(SceneTest, TemplatesBuildUnderTheirParentWithDeferredCreation) {
    Engine engine;
    struct Wired : Component {
        // Tells the outcomes apart: -1 if Awake did not run, 0 if it ran inside AddComponent, 7 if
        // it waited until the builder had set the value.
        int valueAtAwake = -1;
        int value = 0;
        void Awake() override { valueAtAwake = value; }
    };
    // The builder sets value after AddComponent returns. This works because Awake is held back
    // until the builder is done, yet has run by the time Instantiate returns.
    engine.RegisterTemplate("Popups/X", [](Engine& e, SceneObject* parent) {
        SceneObject* root = e.CreateObject("X", parent);
        root->AddComponent<Wired>()->value = 7;
        return root;
    });
    SceneObject* layer = engine.CreateObject("layer");
    SceneObject* copy = engine.Instantiate("Popups/X", layer);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), layer);
    EXPECT_EQ(copy->GetComponent<Wired>()->valueAtAwake, 7);
}

// Script passes through one wait of each kind and notes a step after it, so the last entry of
// steps tells which wait the task is at.
struct TaskOwner : Component {
    std::vector<std::string> steps;
    bool flag = false;
    Task Script() {
        steps.push_back("start");
        co_await NextFrame{};
        steps.push_back("frame");
        co_await Seconds{1.0f};
        steps.push_back("second");
        co_await Until{[this] { return flag; }};
        steps.push_back("flag");
    }
    Task Failing() {
        // Waiting first moves the throw out of StartTask and into a Tick, where the engine is the
        // one resuming the task.
        co_await NextFrame{};
        throw std::runtime_error("task failed");
    }
};

TEST(TaskTest, WaitsForFramesGameTimeAndPredicates) {
    Engine engine;
    auto* o = engine.CreateObject("o")->AddComponent<TaskOwner>();
    o->StartTask(o->Script());
    EXPECT_EQ(o->steps, (std::vector<std::string>{"start"}));  // runs to its first wait at once
    engine.Tick(0.1f);
    EXPECT_EQ(o->steps.back(), "frame");
    for (int i = 0; i < 9; ++i) engine.Tick(0.1f);  // 0.9 s of the second passed
    EXPECT_EQ(o->steps.back(), "frame");
    // Slightly more than 0.1 s, so that the rounding of ten added frame times can't leave the sum
    // just under 1 s.
    engine.Tick(0.1001f);
    EXPECT_EQ(o->steps.back(), "second");
    engine.Tick(0.1f);
    EXPECT_EQ(o->steps.size(), 3u);
    o->flag = true;
    engine.Tick(0.1f);
    EXPECT_EQ(o->steps.back(), "flag");
}

// Start runs within the first Tick and begins the wait there. If that same Tick also resumed it,
// steps would be 2 after frame 1; one step a frame gives 1, 2, 3, 4.
TEST(TaskTest, ANextFrameWaitBegunInAHookResumesInTheFollowingFrame) {
    Engine engine;
    struct Starter : Component {
        int steps = 0;
        Task Run() {
            for (;;) {
                ++steps;
                co_await NextFrame{};
            }
        }
        void Start() override { StartTask(Run()); }
    };
    auto* s = engine.CreateObject("s")->AddComponent<Starter>();
    for (int frame = 1; frame <= 4; ++frame) {
        engine.Tick(0.1f);
        EXPECT_EQ(s->steps, frame);
    }
}

// The first Tick brings the task to its one-second wait. The 30 frames after it add up to 3 s of
// real frame time, but none of it counts at scale zero.
TEST(TaskTest, GameTimeWaitsStopUnderTimeScaleZero) {
    Engine engine;
    auto* o = engine.CreateObject("o")->AddComponent<TaskOwner>();
    o->StartTask(o->Script());
    engine.Tick(0.1f);
    engine.time.timeScale = 0;
    for (int i = 0; i < 30; ++i) engine.Tick(0.1f);
    EXPECT_EQ(o->steps.back(), "frame");
}

// Switching b off and on again at once doesn't bring its task back. The 2.5 s that follow would
// have been enough for "frame" and "second", so a lone "start" proves the drop. Nothing is read
// through a, whose object was destroyed.
TEST(TaskTest, DroppedWithDestroyedOrDeactivatedOwner) {
    Engine engine;
    auto* a = engine.CreateObject("a")->AddComponent<TaskOwner>();
    auto* b = engine.CreateObject("b")->AddComponent<TaskOwner>();
    a->StartTask(a->Script());
    b->StartTask(b->Script());
    engine.Destroy(&a->sceneObject());
    b->sceneObject().SetActive(false);
    b->sceneObject().SetActive(true);
    for (int i = 0; i < 5; ++i) engine.Tick(0.5f);
    EXPECT_EQ(b->steps, (std::vector<std::string>{"start"}));
}

// Both tasks have the same owner and resume in the same Tick. Script reaching "frame" shows that
// the exception stopped neither the Tick nor the owner's other task.
TEST(TaskTest, ExceptionEndsOnlyThatTask) {
    Engine engine;
    Log::Capture log;
    auto* o = engine.CreateObject("o")->AddComponent<TaskOwner>();
    o->StartTask(o->Failing());
    o->StartTask(o->Script());
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    EXPECT_TRUE(log.Contains("task failed", LogLevel::Error));
    EXPECT_EQ(o->steps.back(), "frame");
}

// One frame of 0.01 s is shorter than the fixed delta, so the wait goes on; the second brings the
// total to 0.021 s and ends it.
TEST(TaskTest, FixedStepWaitsAtLeastOneFrameAndTheFixedDelta) {
    Engine engine;
    struct F : Component {
        int hits = 0;
        Task Run() {
            co_await FixedStep{};
            ++hits;
        }
    };
    auto* f = engine.CreateObject("f")->AddComponent<F>();
    f->StartTask(f->Run());
    engine.Tick(0.01f);
    EXPECT_EQ(f->hits, 0);
    engine.Tick(0.011f);
    EXPECT_EQ(f->hits, 1);
}

}  // namespace
