/*
 * Checks when the engine calls the component hooks, and what happens to objects, references and
 * time around them. Recorders write each hook call into a shared list, which the tests compare
 * with the expected order. Creation and activation run hooks at once unless a BuildScope holds
 * them back, while Start and the updates come from Tick. Destruction happens at once between
 * frames but waits for the frame's end when asked for during one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

using namespace engine;

namespace {

// Global, so it outlives every engine here and can still take the calls made while one is
// destroyed.
std::vector<std::string> calls;

// The id is read when a hook runs, not when the component is made, so a test can rename a recorder
// before its first hook.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void Awake() override { calls.push_back(id + ".Awake"); }
    void OnEnable() override { calls.push_back(id + ".OnEnable"); }
    void Start() override { calls.push_back(id + ".Start"); }
    void Update() override { calls.push_back(id + ".Update"); }
    void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

// Lets its exception escape, so the engine has to catch it.
struct Thrower : Component {
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

struct Companion : Component {};
// AddComponent reads this alias and adds the listed types first.
struct NeedsCompanion : Component {
    using Requires = engine::Requires<Companion>;
};

// Clearing before each test also drops the OnDisable and OnDestroy calls left by the previous
// test's engine, which is destroyed only after that test has ended.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossFrames) {
    SceneObject* o = engine.CreateObject("o");
    o->AddComponent<Recorder>("a");
    // Both hooks have run by the time AddComponent returns; Start waits for the first tick.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                               "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, BuildScopeDefersCreationHooksUntilWiringIsDone) {
    Recorder* b = nullptr;
    {
        // The inner block matters: the hooks held back run when the scope is destroyed at its end,
        // in the order the components were added.
        Engine::BuildScope scope(engine);
        SceneObject* o = engine.CreateObject("o");
        o->AddComponent<Recorder>("a");
        b = o->AddComponent<Recorder>("b");
        b->id = "wired";  // set before its creation hook sees it
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "wired.Awake", "wired.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndToggles) {
    SceneObject* parent = engine.CreateObject("p");
    SceneObject* child = engine.CreateObject("c", parent);
    parent->SetActive(false);
    // The child itself is active, but its parent is not, which is enough to hold back its Awake.
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    calls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    engine.Tick(0.1f);  // no Start or Update while inactive
    parent->SetActive(true);
    // Awake does not run a second time. Start is missing because the only tick came while the
    // object was inactive.
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdateButKeepsStartOrder) {
    SceneObject* o = engine.CreateObject("o");
    auto* r = o->AddComponent<Recorder>("a");
    // Disabled before its first frame, so Start is still owed and must run once the component is
    // enabled again.
    r->SetEnabled(false);
    engine.Tick(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    r->SetEnabled(true);
    engine.Tick(0.1f);
    EXPECT_EQ(calls.back(), "a.LateUpdate");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "a.Start"), calls.end());
}

TEST_F(LifecycleTest, DestructionDuringAFrameWaitsForItsEnd) {
    SceneObject* victim = engine.CreateObject("victim");
    victim->AddComponent<Recorder>("v");
    Ref<SceneObject> ref = victim;
    struct Killer : Component {
        SceneObject* target = nullptr;
        bool sawAlive = false;
        void Update() override {
            // The raw pointer can be used on the next line only because destruction waits for the
            // end of the frame.
            engine().Destroy(target);
            sawAlive = target->IsAlive();  // still there until the frame ends
        }
    };
    auto* k = engine.CreateObject("k")->AddComponent<Killer>();
    k->target = victim;
    engine.Tick(0.1f);
    EXPECT_TRUE(k->sawAlive);
    // A Ref turns null by itself when its object goes, and using it then throws rather than
    // reaching into freed memory.
    EXPECT_EQ(ref, nullptr);
    EXPECT_FALSE(ref);
    EXPECT_THROW(ref->name, NullReferenceError);
    EXPECT_EQ(calls.back(), "v.OnDestroy");
    EXPECT_EQ(engine.FindByName("victim"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenAndTheirComponentRefs) {
    SceneObject* p = engine.CreateObject("p");
    SceneObject* c = engine.CreateObject("c", p);
    Ref<Recorder> rc = c->AddComponent<Recorder>("c");
    Ref<SceneObject> childRef = c;
    engine.Destroy(p);  // outside a frame: at once
    EXPECT_FALSE(rc);
    EXPECT_FALSE(childRef);
    // The child went with its parent, so nothing is left in the engine.
    EXPECT_TRUE(engine.Objects().empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    SceneObject* o = engine.CreateObject("o");
    Ref<Recorder> r = o->AddComponent<Recorder>("a");
    engine.Destroy(r.Get());
    EXPECT_FALSE(r);
    EXPECT_TRUE(o->IsAlive());
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    Log::Capture log;
    engine.CreateObject("t")->AddComponent<Thrower>();
    engine.CreateObject("r")->AddComponent<Recorder>("after");
    engine.Tick(0.1f);
    // The message gives the component type and hook, then the exception's type and text. Type
    // names are written with dots in place of "::".
    EXPECT_TRUE(log.Contains("Thrower.Update: std.runtime_error: boom", LogLevel::Error));
    // The recorder was created after the thrower, so its calls show that the frame went on past
    // the exception.
    EXPECT_EQ(calls.back(), "after.LateUpdate");
}

TEST_F(LifecycleTest, RequiredCompanionsAreAddedFirstAndOnlyOnce) {
    SceneObject* o = engine.CreateObject("o");
    o->AddComponent<NeedsCompanion>();
    // The second one finds the companion already there and must not add another.
    o->AddComponent<NeedsCompanion>();
    EXPECT_EQ(o->GetComponents<Companion>().size(), 1u);
    // The companion comes first in the list, so it was added before the component that needs it.
    EXPECT_EQ(o->Components().front()->TypeName(), "(anonymous namespace).Companion");
}

TEST_F(LifecycleTest, LookupsSeeLiveActiveObjectsOnly) {
    SceneObject* a = engine.CreateObject("a");
    a->tag = "PopupLayer";
    SceneObject* b = engine.CreateObject("b");
    b->AddComponent<Recorder>("b");
    SceneObject* hidden = engine.CreateObject("hidden");
    hidden->AddComponent<Recorder>("h");
    // This recorder was already awake, yet an inactive object is left out of the lookups unless
    // FindObjectsOfType is passed true.
    hidden->SetActive(false);
    EXPECT_EQ(engine.FindByName("a"), a);
    EXPECT_EQ(engine.FindWithTag("PopupLayer"), a);
    EXPECT_EQ(engine.FindByName("hidden"), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(a->Find("x"), nullptr);
}

TEST_F(LifecycleTest, ChildrenKeepSiblingOrder) {
    SceneObject* p = engine.CreateObject("p");
    SceneObject* x = engine.CreateObject("x", p);
    SceneObject* y = engine.CreateObject("y", p);
    SceneObject* z = engine.CreateObject("z", p);
    // Moving z to the front shifts the others back, giving z, x, y; sending x to the end then
    // gives z, y, x.
    z->SetSiblingIndex(0);
    EXPECT_EQ(p->Children(), (std::vector<SceneObject*>{z, x, y}));
    x->SetAsLastSibling();
    EXPECT_EQ(p->Children(), (std::vector<SceneObject*>{z, y, x}));
    EXPECT_EQ(p->Find("y"), y);
    // A null parent detaches y, which leaves z and x.
    y->SetParent(nullptr);
    EXPECT_EQ(p->ChildCount(), 2);
}

TEST_F(LifecycleTest, QuittingDestroysEverythingInOrder) {
    {
        // A second engine in its own block, so its destructor has run before the list is checked.
        Engine e;
        e.CreateObject("first")->AddComponent<Recorder>("1");
        e.CreateObject("second")->AddComponent<Recorder>("2");
        calls.clear();
    }
    // Each object is disabled and destroyed in full before the next, in the order of creation.
    EXPECT_EQ(calls, (std::vector<std::string>{"1.OnDisable", "1.OnDestroy", "2.OnDisable", "2.OnDestroy"}));
}

TEST_F(LifecycleTest, PauseStopsGameTimeAndTellsComponents) {
    struct Pausable : Component {
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto* p = engine.CreateObject("p")->AddComponent<Pausable>();
    engine.Tick(0.5f);
    engine.SetPaused(true);
    // The paused half second is dropped, so the total is 0.5 + 0.25 = 0.75.
    engine.Tick(0.5f);
    EXPECT_FLOAT_EQ(engine.time.time, 0.5f);
    engine.SetPaused(false);
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(engine.time.time, 0.75f);
    // One call for each change of state; plain ticks add none.
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
}

TEST_F(LifecycleTest, TimeScaleScalesDeltaButNotUnscaled) {
    engine.time.timeScale = 0.5f;
    engine.Tick(0.2f);
    // 0.2 s at scale 0.5 gives 0.1 s of game time, while the unscaled values keep the full 0.2.
    EXPECT_FLOAT_EQ(engine.time.deltaTime, 0.1f);
    EXPECT_FLOAT_EQ(engine.time.unscaledDeltaTime, 0.2f);
    EXPECT_FLOAT_EQ(engine.time.unscaledTime, 0.2f);
    EXPECT_EQ(engine.time.frameCount, 1);
}

}  // namespace
