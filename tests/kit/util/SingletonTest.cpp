/*
 * Exercises Singleton<T>::Instance() through its possible outcomes: returning the stored instance,
 * finding a placed one, creating a persistent one, or returning null once the run counts as
 * quitting. The fixture gives each test a new Engine and a log capture, and the tests judge
 * results by pointer identity, object count and log text. The instance and the quitting state
 * belong to the type, not to the test, so the tests depend on a new Engine clearing what the
 * previous one left. Destruction order matters as well: whether SetRestart(true) came before the
 * destruction decides if the next read may create again.
 */
#include "kit/util/Singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

using com::tarnwick::plinth::util::Singleton;
using engine::Engine;
using engine::Log;
using engine::LogLevel;

namespace varrowtest::singleton {

// The expected texts spell this type's qualified name with dots, as varrowtest.singleton.Probe, so
// renaming it or moving it to another namespace breaks them.
struct Probe : Singleton<Probe> {};

struct Inner : Singleton<Inner> {};

// Reads another singleton and itself from its creation hook, as the application manager does.
struct Outer : Singleton<Outer> {
    Inner* inner = nullptr;
    Outer* self = nullptr;
    // Runs while the first Outer::Instance() call is still creating the object, so the nested read
    // must return that same object rather than create a second one or block.
    void Awake() override {
        inner = Inner::Instance();
        self = Outer::Instance();
    }
};

// Reads Probe::Instance() while being destroyed.
struct ShutdownReader : engine::Component {
    // Points at a flag owned by the test, because the component no longer exists when the result
    // is checked. It must be set before destruction, as OnDestroy writes through it without a null
    // check.
    bool* sawNone = nullptr;
    void OnDestroy() override { *sawNone = Probe::Instance() == nullptr; }
};

}  // namespace varrowtest::singleton

namespace {

using namespace varrowtest::singleton;

const std::string QUIT_WARNING =
    "[Singleton] Instance 'varrowtest.singleton.Probe' already destroyed on application quit. Won't create again - "
    "returning null.";
// Compared by equality, so the double space and the spelling "Reopenning" are part of the
// expectation.
const std::string TOO_MANY =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene "
    "might fix it.";

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
    }
    void TearDown() override { engine.reset(); }

    size_t ObjectCount() const { return engine->Objects().size(); }

    // Declared before engine, so it is built first and destroyed last and can still record what
    // the engine logs while shutting down.
    Log::Capture log;
    std::unique_ptr<Engine> engine;
};

TEST_F(SingletonTest, FirstReadWithoutAnyCreatesAPersistentNamedObject) {
    Probe* first = Probe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject().name, "(singleton) varrowtest.singleton.Probe");
    EXPECT_TRUE(first->sceneObject().Persistent());
    EXPECT_TRUE(log.Entries().empty());

    EXPECT_EQ(Probe::Instance(), first);
    EXPECT_TRUE(log.Entries().empty());
    // Two reads leave one object, so the second came from the stored instance.
    EXPECT_EQ(ObjectCount(), 1u);
}

TEST_F(SingletonTest, FirstReadWithOnePlacedUsesItAndNamesItsObject) {
    Probe* placed = engine->CreateObject("PlacedProbe")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), placed);
    EXPECT_TRUE(log.Contains("[Singleton] Using instance already created: PlacedProbe", LogLevel::Info));
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_FALSE(placed->sceneObject().Persistent());  // a found instance is not made persistent
}

TEST_F(SingletonTest, FirstReadWithTwoPlacedLogsTheErrorAndUsesTheFirst) {
    Probe* a = engine->CreateObject("A")->AddComponent<Probe>();
    Probe* b = engine->CreateObject("B")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), a);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].text, TOO_MANY);
    // The error is only a report: neither candidate is destroyed, and both objects remain.
    EXPECT_TRUE(a->IsAlive());
    EXPECT_TRUE(b->IsAlive());
    EXPECT_EQ(ObjectCount(), 2u);
}

TEST_F(SingletonTest, DestroyingTheInstanceWithoutRestartQuitsForTheRun) {
    Probe* p = Probe::Instance();
    engine->Destroy(&p->sceneObject());
    log.Clear();
    // Each refused read logs its own warning, so two reads give the two entries expected below.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Probe::Instance(), nullptr);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[0].text, QUIT_WARNING);
    EXPECT_EQ(ObjectCount(), 0u);  // nothing was created while quitting
    // A T placed later does not leave the quitting state either.
    engine->CreateObject("Late")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), nullptr);
}

TEST_F(SingletonTest, RestartLetsOneDestructionPassAndIsClearedByIt) {
    Probe* p = Probe::Instance();
    // Has to come before Destroy, since the destruction itself checks the flag and uses it up.
    Probe::SetRestart(true);
    engine->Destroy(&p->sceneObject());
    Probe* second = Probe::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_TRUE(second->sceneObject().Persistent());

    engine->Destroy(&second->sceneObject());  // restart was used up
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(QUIT_WARNING, LogLevel::Warning));
}

TEST_F(SingletonTest, RestartThenAPlacedOneIsFound) {
    Probe* p = Probe::Instance();
    Probe::SetRestart(true);
    engine->Destroy(&p->sceneObject());
    Probe* placed = engine->CreateObject("Placed")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), placed);
}

TEST_F(SingletonTest, DestroyingADuplicateKeepsTheInstanceInUseReachable) {
    Probe* p = Probe::Instance();
    Probe* duplicate = engine->CreateObject("Duplicate")->AddComponent<Probe>();
    // Only the loss of the instance in use starts the quitting state; a component of the same type
    // that was never handed out does not.
    engine->Destroy(&duplicate->sceneObject());
    EXPECT_EQ(Probe::Instance(), p);
    EXPECT_FALSE(log.Contains(QUIT_WARNING));
}

TEST_F(SingletonTest, ShutdownReadsReturnNoneInsteadOfCreating) {
    ASSERT_NE(Probe::Instance(), nullptr);  // created first, so destroyed first at quit
    bool sawNone = false;
    engine->CreateObject("Reader")->AddComponent<ShutdownReader>()->sawNone = &sawNone;
    // Destroys the Probe and then the reader, whose OnDestroy asks for an instance that is already
    // gone.
    engine.reset();
    EXPECT_TRUE(sawNone);
    EXPECT_TRUE(log.Contains(QUIT_WARNING, LogLevel::Warning));
}

TEST_F(SingletonTest, CreationHookMayReadOtherSingletonsAndItself) {
    Outer* outer = Outer::Instance();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->self, outer);
    ASSERT_NE(outer->inner, nullptr);
    EXPECT_EQ(Inner::Instance(), outer->inner);
    EXPECT_TRUE(outer->inner->sceneObject().Persistent());
}

TEST_F(SingletonTest, SetInstanceStoresTheValueUnchecked) {
    Probe* placed = engine->CreateObject("Placed")->AddComponent<Probe>();
    Probe::SetInstance(placed);
    EXPECT_EQ(Probe::Instance(), placed);
    EXPECT_TRUE(log.Entries().empty());  // no lookup happened
    // Storing null empties the slot without marking the run as quitting, so the next read searches
    // the scene.
    Probe::SetInstance(nullptr);
    EXPECT_EQ(Probe::Instance(), placed);  // looked up again
}

TEST_F(SingletonTest, ANewEngineAfterQuittingStartsFresh) {
    Probe* first = Probe::Instance();
    ASSERT_NE(first, nullptr);
    engine.reset();  // the application quits
    engine = std::make_unique<Engine>();
    EXPECT_NE(Probe::Instance(), nullptr);
    EXPECT_FALSE(log.Contains(QUIT_WARNING));
}

TEST_F(SingletonTest, AnErrorDuringTheLookupReachesTheCallerAndReleasesTheLock) {
    engine.reset();
    EXPECT_THROW(Probe::Instance(), engine::NullReferenceError);  // no engine is running
    engine = std::make_unique<Engine>();
    // This read would not get through if the throwing call above had kept the lock.
    EXPECT_NE(Probe::Instance(), nullptr);
}

}  // namespace
