/*
 * Checks the marker component that keeps a scene object alive across scene loads and removes a
 * later object carrying the same id. The tests place marked objects, directly or through
 * registered scene builders, and then look at the Persistent flag and at how many live objects
 * have a name.
 */
#include "kit/util/DoNotDestroyOnLoad.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"

using com::tarnwick::plinth::util::DoNotDestroyOnLoad;
using engine::Engine;
using engine::SceneObject;

namespace {

// A marker as scene data sets it: the id is wired before the creation hook runs.
SceneObject* Marked(Engine& e, const std::string& name, const std::string& id) {
    // Without the scope the creation hook would run inside AddComponent, before SetId, and would
    // compare an empty id.
    Engine::BuildScope scope(e);
    SceneObject* o = e.CreateObject(name);
    o->AddComponent<DoNotDestroyOnLoad>()->SetId(id);
    return o;
}

int CountNamed(const Engine& e, const std::string& name) {
    int n = 0;
    // An object waiting to be destroyed counts as gone, so a newcomer that has removed itself is
    // not counted even when no frame has run since.
    for (const auto& o : e.Objects())
        if (o->IsAlive() && !o->DestroyPending() && o->name == name) ++n;
    return n;
}

TEST(DoNotDestroyOnLoadTest, ALoneMarkerKeepsItsObjectAcrossSceneLoads) {
    Engine e;
    e.RegisterScene("Other", [](Engine&) {});
    SceneObject* o = Marked(e, "keeper", "manager");
    EXPECT_TRUE(o->Persistent());
    e.LoadScene("Other");
    EXPECT_EQ(CountNamed(e, "keeper"), 1);
}

TEST(DoNotDestroyOnLoadTest, NewcomerWithTheSameIdRemovesItself) {
    struct Case {
        std::string first, second;
        bool newcomerStays;
    };
    const Case cases[] = {
        {"manager", "manager", false},
        {"", "", false},  // two absent ids are equal
        {"manager", "sound_manager", true},
        {"manager", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.first + "' then '" + c.second + "'");
        // A new engine for each row, so that markers of the row before cannot meet these.
        Engine e;
        SceneObject* first = Marked(e, "first", c.first);
        Marked(e, "second", c.second);
        EXPECT_TRUE(first->IsAlive());
        EXPECT_TRUE(first->Persistent());
        EXPECT_EQ(CountNamed(e, "second"), c.newcomerStays ? 1 : 0);
    }
}

TEST(DoNotDestroyOnLoadTest, ReloadingAScenePlacingAPersistentObjectKeepsTheOriginal) {
    Engine e;
    e.RegisterScene("Menu", [](Engine& en) {
        SceneObject* o = en.CreateObject("Manager");
        o->AddComponent<DoNotDestroyOnLoad>()->SetId("manager");
    });
    e.RegisterScene("Gameplay", [](Engine&) {});
    e.LoadScene("Menu");
    SceneObject* original = e.FindByName("Manager");
    ASSERT_NE(original, nullptr);
    e.LoadScene("Gameplay");
    e.LoadScene("Menu");
    // The second visit to "Menu" builds another "Manager"; one must be left, and the pointer check
    // shows that it is the first one and not its replacement.
    EXPECT_EQ(CountNamed(e, "Manager"), 1);
    EXPECT_EQ(e.FindByName("Manager"), original);
}

TEST(DoNotDestroyOnLoadTest, AMarkerOnAChildMakesItsRootPersistent) {
    Engine e;
    SceneObject* root = e.CreateObject("root");
    SceneObject* child = e.CreateObject("child", root);
    // The id stays empty here. With no scope open the hook runs at once, and it marks the root,
    // since the child lives and dies with it.
    child->AddComponent<DoNotDestroyOnLoad>();
    EXPECT_TRUE(root->Persistent());
}

}  // namespace
