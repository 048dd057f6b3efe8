/*
 * Checks a pool that builds copies of a named template up front and hands them out again and
 * again. The fixture registers two templates, one with the pooled component and one without, and
 * MakePool creates a pool with its fields already set. A copy counts as free while its scene
 * object is inactive: GetObject does not activate it, so the caller must do so to claim it and
 * deactivate it to give it back. The numbering pool records creation order, which lets the tests
 * tell a reused copy from a new one.
 */
#include "kit/util/ObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

using com::tarnwick::plinth::util::ObjectPool;
using engine::Engine;
using engine::Log;
using engine::LogLevel;
using engine::SceneObject;

namespace varrowtest::pool {

// The serial stays 0 until the pool's creation hook runs, and the hook starts at 1, so 0 marks an
// item that no pool has numbered.
struct Item : engine::Component {
    int serial = 0;
};

// Numbers its copies as they are made.
struct ItemPool : ObjectPool<Item> {
    int created = 0;
    // Remembers whether each copy was active at the moment of the hook, which could not be told
    // from its state later on.
    std::vector<bool> activeWhenCreated;
    void OnObjectCreated(Item* obj) override {
        obj->serial = ++created;
        activeWhenCreated.push_back(obj->sceneObject().ActiveSelf());
    }
};

}  // namespace varrowtest::pool

namespace {

using varrowtest::pool::Item;
using varrowtest::pool::ItemPool;

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.RegisterTemplate("Test/Item", [](Engine& e, SceneObject* parent) {
            SceneObject* o = e.CreateObject("Item", parent);
            o->AddComponent<Item>();
            return o;
        });
        // Has no Item component, so it suits a pool of plain scene objects and must be refused by
        // a pool of Items.
        engine.RegisterTemplate("Test/Bare", [](Engine& e, SceneObject* parent) { return e.CreateObject("Bare", parent); });
    }

    // The scope closes when the function returns, after both fields are set, so the caller
    // receives a pool that has already made its copies.
    template <typename P>
    P* MakePool(const std::string& templatePath, int count) {
        Engine::BuildScope scope(engine);  // scene data: fields are set before the creation hook
        P* p = engine.CreateObject("Pool")->AddComponent<P>();
        p->objectTemplate = templatePath;
        p->objectCount = count;
        return p;
    }

    // Declared before the engine, so it is built first and destroyed last and can record messages
    // from the engine's whole life.
    Log::Capture log;
    Engine engine;
};

TEST_F(ObjectPoolTest, CreationMakesInactiveChildrenInOrder) {
    ItemPool* p = MakePool<ItemPool>("Test/Item", 3);
    ASSERT_EQ(p->Pool().size(), 3u);
    EXPECT_EQ(p->activeWhenCreated, (std::vector<bool>{false, false, false}));
    for (int i = 0; i < 3; ++i) {
        Item* item = p->Pool()[static_cast<size_t>(i)].Get();
        EXPECT_EQ(item->serial, i + 1);
        EXPECT_EQ(item->sceneObject().Parent(), &p->sceneObject());
        EXPECT_FALSE(item->sceneObject().ActiveSelf());
    }
}

TEST_F(ObjectPoolTest, CountOfZeroOrLessMakesNoCopies) {
    // A negative count must act like zero and not turn into a huge unsigned number.
    for (int count : {0, -3}) {
        ItemPool* p = MakePool<ItemPool>("Test/Item", count);
        EXPECT_TRUE(p->Pool().empty());
        EXPECT_EQ(p->sceneObject().ChildCount(), 0);
    }
}

TEST_F(ObjectPoolTest, GetObjectHandsOutTheFirstInactiveCopy) {
    ItemPool* p = MakePool<ItemPool>("Test/Item", 2);
    Item* a = p->GetObject();
    EXPECT_EQ(a->serial, 1);
    // Asking twice without activating yields the same copy, so two callers must not both hold one
    // that is still inactive.
    EXPECT_EQ(p->GetObject(), a);  // still inactive: handed out again
    a->sceneObject().SetActive(true);
    Item* b = p->GetObject();
    EXPECT_EQ(b->serial, 2);
    b->sceneObject().SetActive(true);
    a->sceneObject().SetActive(false);  // returned
    // Both copies existed already and the first is free again, so it is found without making a
    // third.
    EXPECT_EQ(p->GetObject(), a);
    EXPECT_EQ(p->created, 2);
}

TEST_F(ObjectPoolTest, EmptyPoolGrowsWhileCopiesAreInUseAndReusesReturnedOnes) {
    ItemPool* p = MakePool<ItemPool>("Test/Item", 0);
    std::vector<Item*> inUse;
    for (int i = 0; i < 3; ++i) {
        Item* item = p->GetObject();
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->sceneObject().ActiveSelf());
        // Marks the copy as taken. Without this the next round would receive the same item and the
        // pool would stop growing at one.
        item->sceneObject().SetActive(true);
        inUse.push_back(item);
    }
    EXPECT_EQ(p->created, 3);
    inUse[1]->sceneObject().SetActive(false);
    EXPECT_EQ(p->GetObject(), inUse[1]);
    EXPECT_EQ(p->created, 3);
}

TEST_F(ObjectPoolTest, PlainPoolBehavesTheSame) {
    // With no type argument the pool hands out the scene objects themselves instead of a component
    // on them.
    auto* p = MakePool<ObjectPool<>>("Test/Bare", 1);
    SceneObject* first = p->GetObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Bare");
    EXPECT_FALSE(first->ActiveSelf());
    first->SetActive(true);
    SceneObject* second = p->GetObject();
    EXPECT_NE(second, first);
    EXPECT_EQ(p->Pool().size(), 2u);
}

TEST_F(ObjectPoolTest, ACopyDestroyedElsewhereIsSkipped) {
    ItemPool* p = MakePool<ItemPool>("Test/Item", 2);
    Item* first = p->Pool()[0].Get();
    engine.Destroy(&first->sceneObject());
    Item* got = p->GetObject();
    ASSERT_NE(got, nullptr);
    // Serial 2 shows that the search passed over the dead first entry to the surviving copy; a
    // newly made one would carry 3.
    EXPECT_EQ(got->serial, 2);
}

TEST_F(ObjectPoolTest, CopiesDieWithThePool) {
    ItemPool* p = MakePool<ItemPool>("Test/Item", 2);
    // A Ref compares equal to null once its target is destroyed, where a raw pointer would be left
    // dangling.
    engine::Ref<Item> copy = p->Pool()[0];
    engine.Destroy(&p->sceneObject());
    EXPECT_EQ(copy, nullptr);
}

TEST_F(ObjectPoolTest, UnregisteredTemplateCostsOneErrorLineAndYieldsNone) {
    ItemPool* p = MakePool<ItemPool>("Test/Missing", 5);
    EXPECT_TRUE(p->Pool().empty());
    // Filling stops at the first failure, so a count of five still costs one line. Each later
    // GetObject on the empty pool tries again and adds another.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Test/Missing", LogLevel::Error));
    EXPECT_EQ(p->GetObject(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(ObjectPoolTest, TemplateWithoutTheComponentIsRefused) {
    ItemPool* p = MakePool<ItemPool>("Test/Bare", 2);
    EXPECT_TRUE(p->Pool().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The message spells the component's qualified name with dots, so renaming or moving Item to
    // another namespace changes this text.
    EXPECT_TRUE(log.Contains("template 'Test/Bare' has no varrowtest.pool.Item", LogLevel::Error));
    EXPECT_EQ(p->sceneObject().ChildCount(), 0);  // the unusable copy is not left behind
}

}  // namespace
