/*
 * Builds small scenes of circle and box colliders and checks what the engine's 2D physics queries
 * find in them. Most checks go through a tap, a circle cast with no direction, which reduces to
 * asking which shapes lie within 0.1 of a point. Between queries the tests move, scale, turn,
 * disable or destroy objects, and the next query must reflect the change without a frame being
 * run. Changes to a collider's own fields after it has been queried are followed by Refresh().
 * Expected positions lie a little inside or outside the computed contact distance, so changing a
 * size or radius here means recomputing them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr float TAP = 0.1f;  // the game's tap radius

// The framework makes a new fixture for each test, so every test starts with an engine of its own
// and no leftover colliders. The pointers the helpers return are not to be used after Destroy.
class Physics2DTest : public ::testing::Test {
protected:
    // The radius is written after AddComponent but before any query, and the tests count on it
    // taking effect without Refresh(). The position is local, so with a parent it is relative to
    // that parent.
    SceneObject* Circle(Vec2 at, float radius = 0.5f, const std::string& name = "circle", SceneObject* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->transform().SetLocalPosition(at);
        o->AddComponent<CircleCollider2D>()->radius = radius;
        return o;
    }
    SceneObject* Box(Vec2 at, Vec2 size = {1, 1}, const std::string& name = "box", SceneObject* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->transform().SetLocalPosition(at);
        o->AddComponent<BoxCollider2D>()->size = size;
        return o;
    }
    // Names of the objects a tap at p finds, in hit order.
    std::vector<std::string> Tap(Vec2 p) {
        std::vector<std::string> names;
        // The zero direction makes the cast an overlap test at p. The order of the hits is kept,
        // since some tests compare the whole list.
        for (const RaycastHit2D& h : engine.physics().CircleCastAll(p, TAP, {0, 0})) names.push_back(h.sceneObject().name);
        return names;
    }
    bool Hit(Vec2 p) { return !Tap(p).empty(); }

    Engine engine;
};

using Names = std::vector<std::string>;

TEST_F(Physics2DTest, TapTouchesWithinTheRadiusAndMissesBeyondIt) {
    struct Case {
        const char* what;
        Vec2 scale;
        float rotation;  // degrees about z
        bool box;
        Vec2 tap;
        bool hit;
    };
    // A tap hits when the shape is at most 0.1 away, touching included. At the box corner, 0.57 is
    // 0.07 past on both axes, or 0.099 away, while 0.58 gives 0.113. A circle takes the larger
    // scale: with {2, 0.5} its radius is 1 in every direction, so a tap 1.09 up still hits. Turned
    // 45 degrees, the box reaches 0.707 along x, but its face is 0.5 from the centre along the
    // diagonal, where {0.45, 0.45} lies at 0.636 and misses.
    const Case cases[] = {
        {"circle, 0.09 outside", {1, 1}, 0, false, {0.59f, 0}, true},
        {"circle, exactly touching", {1, 1}, 0, false, {0.6f, 0}, true},
        {"circle, 0.11 outside", {1, 1}, 0, false, {0.61f, 0}, false},
        {"circle, inside", {1, 1}, 0, false, {0.2f, 0.1f}, true},
        {"box, 0.09 past the edge", {1, 1}, 0, true, {0, 0.59f}, true},
        {"box, 0.11 past the edge", {1, 1}, 0, true, {0, 0.61f}, false},
        {"box corner, 0.099 away", {1, 1}, 0, true, {0.57f, 0.57f}, true},
        {"box corner, 0.113 away (a circle would differ)", {1, 1}, 0, true, {0.58f, 0.58f}, false},
        {"circle scaled by the larger axis", {2, 0.5f}, 0, false, {0, 1.09f}, true},
        {"circle scaled, beyond", {2, 0.5f}, 0, false, {1.11f, 0}, false},
        {"box scaled x2 wide", {2, 1}, 0, true, {1.09f, 0}, true},
        {"box scaled x2 wide, beyond", {2, 1}, 0, true, {1.11f, 0}, false},
        {"box scaled, short side unchanged", {2, 1}, 0, true, {0, 0.61f}, false},
        {"negative scale counts by size", {-2, 1}, 0, true, {-1.09f, 0}, true},
        {"box turned 45: corner reaches 0.707", {1, 1}, 45, true, {0.80f, 0}, true},
        {"box turned 45: beyond the corner", {1, 1}, 45, true, {0.82f, 0}, false},
        {"box turned 45: where the square's corner was", {1, 1}, 45, true, {0.45f, 0.45f}, false},
    };
    for (const Case& c : cases) {
        SceneObject* o = c.box ? Box({0, 0}) : Circle({0, 0});
        // Scale and rotation change after the collider was added, so the query has to take them
        // from the transform.
        o->transform().SetLocalScale({c.scale.x, c.scale.y, 1});
        o->transform().SetLocalEulerAngles({0, 0, c.rotation});
        EXPECT_EQ(Hit(c.tap), c.hit) << c.what;
        // Each shape sits at the origin, so one left behind would be hit by the next case's tap.
        engine.Destroy(o);
    }
}

TEST_F(Physics2DTest, OffsetMovesTheShapeAlongTheObjectsAxes) {
    SceneObject* o = Circle({1, 1}, 0.2f);
    auto* c = o->GetComponent<CircleCollider2D>();
    // The centre moves from (1, 1) to (2, 1). After the quarter turn the same offset points along
    // y, which puts it at (1, 2); turning the object needs no Refresh().
    c->offset = {1, 0};
    c->Refresh();
    EXPECT_TRUE(Hit({2, 1}));
    EXPECT_FALSE(Hit({1, 1}));
    o->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(Hit({1, 2}));
    EXPECT_FALSE(Hit({2, 1}));
}

// A direction as short as 1e-7 counts as zero too, and then the distance argument, even infinity,
// has no effect on the result.
TEST_F(Physics2DTest, ZeroDirectionIsAnOverlapWhateverTheDistance) {
    Circle({0, 0});
    for (Vec2 dir : {Vec2{0, 0}, Vec2{1e-7f, 0}}) {
        for (float distance : {INFINITY, 0.0f, 50.0f}) {
            const auto hits = engine.physics().CircleCastAll({0.55f, 0}, TAP, dir, distance);
            // The tap centre is 0.05 outside the circle's edge at 0.5, so it overlaps at distance
            // 0.
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].distance, 0);
            EXPECT_NEAR(hits[0].point.x, 0.5f, 1e-4);  // nearest point of the outline
        }
        EXPECT_TRUE(engine.physics().CircleCastAll({3, 0}, TAP, dir).empty());
    }
    const auto inside = engine.physics().CircleCastAll({0.1f, 0.2f}, TAP, {0, 0});
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_NEAR(inside[0].point.x, 0.1f, 1e-5);  // the origin lies in the shape
    EXPECT_NEAR(inside[0].point.y, 0.2f, 1e-5);
}

// Contact comes when the centres are 0.6 apart, the sum of both radii. "ahead" is met at 5 - 0.6 =
// 4.4, "grazed" passes at 0.59 and is just touched, and "passed" at 0.65 is missed. The direction
// has length 2, yet distances are still expected in world units, so it must be normalised.
TEST_F(Physics2DTest, SweptCastFindsShapesAlongThePathAndHowFarAway) {
    Circle({5, 0}, 0.5f, "ahead");
    Circle({3, 0.59f}, 0.5f, "grazed");
    Circle({2, 0.65f}, 0.5f, "passed");
    Box({-4, 0}, {1, 1}, "behind");
    const auto hits = engine.physics().CircleCastAll({0, 0}, TAP, {2, 0}, 10);
    ASSERT_EQ(hits.size(), 2u);
    // Looks hits up by name, so the check doesn't depend on their order.
    for (const RaycastHit2D& h : hits) {
        if (h.sceneObject().name == "ahead") {
            EXPECT_NEAR(h.distance, 4.4f, 1e-3);
            EXPECT_NEAR(h.point.x, 4.5f, 1e-3);
            EXPECT_NEAR(h.point.y, 0, 1e-3);
        } else {
            EXPECT_EQ(h.sceneObject().name, "grazed");
            // At contact the centres are 0.6 apart with 0.59 of it along y, leaving about 0.109
            // along x, so the distance is about 2.891.
            EXPECT_NEAR(h.distance, 3.0f - std::sqrt(0.6f * 0.6f - 0.59f * 0.59f), 1e-3);
        }
    }
    EXPECT_EQ(engine.physics().CircleCastAll({0, 0}, TAP, {1, 0}, 4.3f).size(), 1u);  // stops short of "ahead"
    EXPECT_EQ(engine.physics().CircleCastAll({0, 0}, TAP, {1, 0}).size(), 2u);        // unlimited
    // The near face of "behind" is at -3.5, so the cast circle touches it after 3.4: a reach of
    // 3.3 falls short and 3.45 is enough.
    EXPECT_EQ(engine.physics().CircleCastAll({0, 0}, TAP, {-1, 0}, 3.3f).size(), 0u);
    EXPECT_EQ(engine.physics().CircleCastAll({0, 0}, TAP, {-1, 0}, 3.45f).size(), 1u);
}

TEST_F(Physics2DTest, MovedObjectsAreFoundWhereTheyAreNow) {
    SceneObject* a = Circle({0, 0});
    EXPECT_TRUE(Hit({0, 0}));
    a->transform().SetLocalPosition({3, 0});
    EXPECT_FALSE(Hit({0, 0}));
    EXPECT_TRUE(Hit({3, 0}));
    // The radius grows to 1.5, which puts the edge at 4.5, and the tap is 0.05 beyond it.
    a->transform().SetLocalScale({3, 3, 1});
    EXPECT_TRUE(Hit({4.55f, 0}));
    // Many moves before one query: the last position counts.
    std::vector<SceneObject*> field;
    for (int i = 0; i < 50; ++i) field.push_back(Circle({float(i), 10}, 0.2f));
    for (int step = 0; step < 3; ++step)
        for (SceneObject* o : field) o->transform().Translate({0, 1});
    // Three steps of 1 carry the row from y = 10 to y = 13, so the old place must be empty.
    EXPECT_FALSE(Hit({7, 10}));
    EXPECT_TRUE(Hit({7, 13}));
}

// Only the parent is changed, yet the children's shapes must follow. The child at local x = 1 is
// found at 11 after the move, at 12 after doubling, and at (10, 2) after the quarter turn.
TEST_F(Physics2DTest, ChildrenFollowAMovedScaledTurnedParent) {
    SceneObject* parent = engine.CreateObject("parent");
    Circle({1, 0}, 0.2f, "child", parent);
    Box({0, 2}, {1, 0.2f}, "plank", parent);
    EXPECT_EQ(Tap({1, 0}), Names{"child"});
    parent->transform().SetLocalPosition({10, 0});
    EXPECT_FALSE(Hit({1, 0}));
    EXPECT_EQ(Tap({11, 0}), Names{"child"});
    parent->transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(Tap({12, 0}), Names{"child"});
    EXPECT_EQ(Tap({12.45f, 0}), Names{"child"});  // radius 0.4 now
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(Tap({10, 2}), Names{"child"});
    // The plank (2 x 0.4 after scaling) now lies along y, 4 to the left of the parent.
    EXPECT_EQ(Tap({6, 0.9f}), Names{"plank"});
    EXPECT_FALSE(Hit({7.2f, 4}));
}

// A collider leaves the world when its object, an ancestor or the component itself is switched
// off, and returns at the object's current position. The count must drop at once, without a query
// or frame in between.
TEST_F(Physics2DTest, InactiveOrDisabledCollidersAreNotHitUntilBack) {
    SceneObject* parent = engine.CreateObject("parent");
    SceneObject* o = Circle({0, 0}, 0.5f, "o", parent);
    auto* collider = o->GetComponent<CircleCollider2D>();
    EXPECT_EQ(engine.physics().ColliderCount(), 1);

    o->SetActive(false);
    EXPECT_FALSE(Hit({0, 0}));
    EXPECT_EQ(engine.physics().ColliderCount(), 0);
    o->transform().SetLocalPosition({2, 0});  // moved while out of the world
    o->SetActive(true);
    EXPECT_FALSE(Hit({0, 0}));
    EXPECT_TRUE(Hit({2, 0}));

    parent->SetActive(false);
    EXPECT_FALSE(Hit({2, 0}));
    parent->SetActive(true);
    EXPECT_TRUE(Hit({2, 0}));

    collider->SetEnabled(false);
    EXPECT_FALSE(Hit({2, 0}));
    EXPECT_FALSE(collider->InWorld());
    collider->SetEnabled(true);
    EXPECT_TRUE(Hit({2, 0}));
    EXPECT_TRUE(collider->InWorld());

    // Added to an object that starts inactive: enters the world with it.
    SceneObject* later = engine.CreateObject("later");
    later->SetActive(false);
    later->AddComponent<BoxCollider2D>();
    later->transform().SetLocalPosition({5, 5});
    EXPECT_FALSE(Hit({5, 5}));
    later->SetActive(true);
    EXPECT_TRUE(Hit({5, 5}));
}

// Destroys its targets during Update and queries in the same call, to show that a destroyed
// collider is out of reach before the frame ends. The result starts at 99, so a zero can only come
// from a query that ran.
struct DestroyThenQuery : Component {
    Ref<SceneObject> target;
    Ref<Component> targetCollider;
    size_t hitsAfterDestroy = 99;
    void Update() override {
        if (target) engine().Destroy(target.Get());
        if (targetCollider) engine().Destroy(targetCollider.Get());
        hitsAfterDestroy = engine().physics().CircleCastAll({0, 0}, TAP, {0, 0}).size();
    }
};

TEST_F(Physics2DTest, DestroyedCollidersAreNotHit) {
    SceneObject* now = Circle({0, 0});
    engine.Destroy(now);  // outside a frame: at once
    EXPECT_FALSE(Hit({0, 0}));
    EXPECT_EQ(engine.physics().ColliderCount(), 0);

    // Inside a frame: gone for the rest of the frame and afterwards.
    SceneObject* inFrame = Circle({0, 0});
    // This circle also covers the tapped origin, so destroying the parent has to take the child's
    // collider out as well.
    Circle({0, 0.2f}, 0.5f, "child", inFrame);
    auto* driver = engine.CreateObject("driver")->AddComponent<DestroyThenQuery>();
    driver->target = inFrame;
    engine.Tick(1 / 60.0f);
    EXPECT_EQ(driver->hitsAfterDestroy, 0u);
    EXPECT_FALSE(Hit({0, 0}));
    EXPECT_EQ(engine.physics().ColliderCount(), 0);

    // Only the collider component destroyed: the object stays, the collider goes.
    SceneObject* keeper = Circle({0, 0});
    // With the object target cleared, the next frame destroys the component alone.
    driver->target = nullptr;
    driver->targetCollider = keeper->GetComponent<CircleCollider2D>();
    engine.Tick(1 / 60.0f);
    EXPECT_EQ(driver->hitsAfterDestroy, 0u);
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_EQ(keeper->GetComponent<CircleCollider2D>(), nullptr);
    EXPECT_FALSE(Hit({0, 0}));
    EXPECT_EQ(engine.physics().ColliderCount(), 0);
}

// Objects with a sprite come by descending sorting order, and equal orders by newest first:
// "third", "second", "first". Objects without one come after all of these, even after order -3,
// again newest first.
TEST_F(Physics2DTest, HitsComeTopmostFirst) {
    auto drawn = [&](const std::string& name, int order) {
        SceneObject* o = Circle({0, 0}, 0.5f, name);
        o->AddComponent<SpriteRenderer>()->sortingOrder = order;
        return o;
    };
    Circle({0, 0}, 0.5f, "bare early");
    drawn("first", 0);
    drawn("high", 5);
    drawn("second", 0);
    drawn("low", -3);
    Circle({0, 0}, 0.5f, "bare late");
    drawn("third", 0);
    EXPECT_EQ(Tap({0, 0}), (Names{"high", "third", "second", "first", "low", "bare late", "bare early"}));
    // The single-result query must agree with the head of the list.
    EXPECT_EQ(engine.physics().OverlapPoint({0, 0})->sceneObject().name, "high");
    EXPECT_EQ(engine.physics().OverlapCircleAll({0.55f, 0}, 0.1f).size(), 7u);
}

TEST_F(Physics2DTest, CreationOrderIsTheObjectsNotTheColliders) {
    SceneObject* older = engine.CreateObject("older");
    SceneObject* newer = engine.CreateObject("newer");
    // The newer object gets its components first, so an order based on when components were added
    // would put "older" on top.
    newer->AddComponent<SpriteRenderer>();
    newer->AddComponent<CircleCollider2D>();
    older->AddComponent<SpriteRenderer>();
    older->AddComponent<CircleCollider2D>();
    EXPECT_EQ(Tap({0, 0}), (Names{"newer", "older"}));
}

TEST_F(Physics2DTest, RefreshAppliesChangedShapeFields) {
    SceneObject* o = Circle({0, 0}, 0.5f);
    auto* c = o->GetComponent<CircleCollider2D>();
    EXPECT_FALSE(Hit({1.5f, 0}));
    c->radius = 1.5f;
    c->Refresh();
    EXPECT_TRUE(Hit({1.5f, 0}));
    // Distance is measured from the outline: 2 - 1.5 = 0.5. A point inside the shape, as with the
    // box below, gives 0.
    EXPECT_NEAR(c->Distance({2, 0}), 0.5f, 1e-5);

    SceneObject* b = Box({10, 0});
    auto* box = b->GetComponent<BoxCollider2D>();
    box->size = {4, 1};
    box->Refresh();
    // A width of 4 reaches 2 to each side, so the edge is at x = 12.
    EXPECT_TRUE(Hit({11.9f, 0}));
    EXPECT_EQ(box->Distance({10, 0}), 0);
}

TEST_F(Physics2DTest, ShapesWithoutExtentOrWithBadFieldsAreNeverHit) {
    // Starts before the shapes are made, so an error logged at any point in their life is counted.
    Log::Capture log;
    SceneObject* flat = Box({0, 0}, {1, 1}, "flat");
    // Zero scale is a normal passing state: no hit, no error, and the collider works again once
    // the scale is back. A negative radius or NaN size is an error that names the object and the
    // value.
    flat->transform().SetLocalScale({0, 1, 1});  // e.g. mid-animation: silent
    EXPECT_FALSE(Hit({0, 0}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    flat->transform().SetLocalScale({1, 1, 1});
    EXPECT_TRUE(Hit({0, 0}));

    Circle({5, 0}, -1.0f, "apple");
    Box({8, 0}, {NAN, 1}, "pear");
    EXPECT_FALSE(Hit({5, 0}));
    EXPECT_FALSE(Hit({8, 0}));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);  // once each, not once per query
    EXPECT_TRUE(log.Contains("'apple': radius -1"));
    EXPECT_TRUE(log.Contains("'pear': size (nan"));
}

// Each of the four calls has one bad argument, in turn a NaN origin, a negative radius, a negative
// distance and an infinite point. Each must log one error and return an empty result, although a
// circle lies at the origin.
TEST_F(Physics2DTest, BadQueriesLogAndFindNothing) {
    Circle({0, 0});
    Log::Capture log;
    EXPECT_TRUE(engine.physics().CircleCastAll({NAN, 0}, TAP, {0, 0}).empty());
    EXPECT_TRUE(engine.physics().CircleCastAll({0, 0}, -1, {0, 0}).empty());
    EXPECT_TRUE(engine.physics().CircleCastAll({0, 0}, TAP, {1, 0}, -2).empty());
    EXPECT_EQ(engine.physics().OverlapPoint({0, INFINITY}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains("Physics2D.CircleCastAll: bad query"));
}

TEST_F(Physics2DTest, HitRefsReadAsNoneOnceTheObjectIsGone) {
    SceneObject* o = Circle({0, 0});
    const auto hits = engine.physics().CircleCastAll({0, 0}, TAP, {0, 0});
    ASSERT_EQ(hits.size(), 1u);
    // Keeps a reference from the hit beyond the object's life. Destroy works at once outside a
    // frame, so the reference must already read as none on the next line.
    const Ref<Collider2D> held = hits[0].ref();
    EXPECT_TRUE(held);
    engine.Destroy(o);
    EXPECT_FALSE(held);
}

}  // namespace
