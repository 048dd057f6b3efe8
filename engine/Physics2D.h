#pragma once
// 2D physics queries over a Box2D world. Colliders (CircleCollider2D, BoxCollider2D) put
// themselves in the world; nothing is simulated, the world only answers "what is here".
//
// Queries walk Box2D's dynamic tree (b2World::QueryAABB) and test each candidate exactly, so
// their cost follows the number of colliders near the query, not the size of the field.
// Colliders whose objects moved since the last query are brought up to date first.
//
// Hits come topmost first, the order in which the player sees the objects: colliders whose object
// carries a SpriteRenderer before those without; among those, higher sortingOrder first, then
// the object created later (drawn on top) first; several colliders on one object, the one that
// entered the world first comes last. A collider whose object or self is being destroyed this
// frame is no longer found, like any lookup of a destroyed object.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

class b2World;

namespace engine {

class Engine;
class Collider2D;
class SceneObject;

struct RaycastHit2D {
    // Never null. Valid until the end of the frame; keep ref() to hold on to it longer.
    Collider2D* collider = nullptr;
    // World units: the collider's point nearest the circle's centre when they touch (the centre
    // itself when it lies inside the shape).
    Vec2 point;
    // World units the circle travelled along the cast before touching (0: touching at the origin).
    float distance = 0;

    Ref<Collider2D> ref() const;
    SceneObject& sceneObject() const;
};

class Physics2D {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // Casts beyond this length (world units) are cut to it; an infinite distance means this. A
    // long swept cast visits every collider in the bounding box of its sweep, so it costs more
    // than a tap (an overlap test).
    static constexpr float MAX_CAST_DISTANCE = 1000.0f;

    // Every collider touched by a circle of `radius` (world units) moved from `origin` along
    // `direction` for `distance`, topmost first. With a zero direction (length < 1e-6) or a zero
    // distance it is an overlap test at the origin: every collider whose shape lies within radius
    // of the origin, touching included. A bad argument (not a number, negative radius) logs one
    // error and finds nothing.
    std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance = INFINITY);
    // The topmost collider containing the point, or nullptr.
    Collider2D* OverlapPoint(Vec2 point);
    // Every collider within radius of center, topmost first.
    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius);

    // Brings moved colliders up to date (queries do this themselves).
    void SyncTransforms();
    // Colliders in the world: enabled and active (one being destroyed counts until the end of
    // the frame).
    int ColliderCount() const { return colliderCount; }

private:
    friend class Collider2D;

    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    void MarkDirty(Collider2D& c);
    void Sync(Collider2D& c);
    // Gap (world units) between the collider's shape and a point or segment with a radius of 0.
    static float Gap(const Collider2D& c, Vec2 a, Vec2 b, Vec2* nearest);
    // The hits of a cast, topmost first; arguments already checked.
    std::vector<RaycastHit2D> Cast(Vec2 origin, float radius, Vec2 translation);

    Engine& engine;
    std::unique_ptr<b2World> world;
    std::vector<Collider2D*> dirty;  // registered colliders whose body is out of date
    std::vector<Collider2D*> found;  // scratch of the tree query, reused
    int colliderCount = 0;
    uint64_t nextSerial = 0;
    bool treeMoved = false;  // proxies were created or moved since the broad phase last settled
};

}  // namespace engine
