/*
 * Answers point, circle and cast queries against colliders mirrored into a Box2D world.
 * Registering or marking a collider only queues it; the next query runs SyncTransforms, where Sync
 * moves its body and rebuilds its fixture if the shape, offset or trigger flag changed. The public
 * queries funnel into Cast, which takes candidates from the tree, measures them with Gap and sorts
 * the hits. Bodies and fixtures carry the raw address of their collider, so a collider must leave
 * the world before its memory goes.
 */
#include "engine/Physics2D.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

namespace engine {
namespace {

// Shapes this close (world units) count as touching: absorbs float rounding at the boundary.
constexpr float TOUCH_SLOP = 1e-5f;
constexpr float MIN_DIRECTION = 1e-6f;
constexpr int MAX_ADVANCE_STEPS = 64;

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

class TreeQuery : public b2QueryCallback {
public:
    explicit TreeQuery(std::vector<Collider2D*>& out) : out(out) {}
    // Returning true keeps the tree walk going; false would end it at the first candidate.
    bool ReportFixture(b2Fixture* fixture) override {
        out.push_back(ColliderOf(fixture));
        return true;
    }

private:
    std::vector<Collider2D*>& out;
};

std::string Describe(const Collider2D& c) { return c.TypeName() + " on '" + c.sceneObject().name + "'"; }

}  // namespace

SceneObject& RaycastHit2D::sceneObject() const { return collider->sceneObject(); }
Ref<Collider2D> RaycastHit2D::ref() const { return collider; }

Physics2D::Physics2D(Engine& e) : engine(e), world(std::make_unique<b2World>(b2Vec2(0, 0))) {
    // Never simulated: Step(0) only settles the broad phase, so no per-body force clearing.
    world->SetAutoClearForces(false);
    world->SetAllowSleeping(false);
}

Physics2D::~Physics2D() {
    // Colliders still registered (none in an orderly shutdown) must not reach back into a dead world.
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        auto* c = reinterpret_cast<Collider2D*>(b->GetUserData().pointer);
        c->world = nullptr;
        c->body = nullptr;
        c->fixture = nullptr;
        c->dirtySlot = -1;
    }
}

// --- registration ----------------------------------------------------------------------------

void Physics2D::Add(Collider2D& c) {
    if (c.world) return;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.body = world->CreateBody(&def);
    c.world = this;
    // The serial is given once and survives Remove, so a collider that is disabled and enabled
    // again keeps its place in the hit order.
    if (c.serial == 0) c.serial = ++nextSerial;
    c.builtShape = {};
    c.reported = false;
    ++colliderCount;
    MarkDirty(c);  // the fixture is built at the next query
}

void Physics2D::Remove(Collider2D& c) {
    if (c.world != this) return;
    // Fill the gap with the last entry so removal takes constant time: removing A from [A, B, C]
    // leaves [C, B], with C now in slot 0. When c is itself the last entry the copy changes
    // nothing, and its slot must be set to -1 after that copy.
    if (c.dirtySlot >= 0) {
        Collider2D* last = dirty.back();
        dirty[static_cast<size_t>(c.dirtySlot)] = last;
        last->dirtySlot = c.dirtySlot;
        dirty.pop_back();
        c.dirtySlot = -1;
    }
    // Destroying the body also destroys its fixture, so the pointer only needs clearing.
    world->DestroyBody(c.body);
    c.body = nullptr;
    c.fixture = nullptr;
    c.world = nullptr;
    --colliderCount;
}

// dirtySlot is the collider's index in dirty, or -1 when it is not queued, so marking it
// repeatedly between two queries adds one entry.
void Physics2D::MarkDirty(Collider2D& c) {
    if (c.dirtySlot >= 0) return;
    c.dirtySlot = static_cast<int>(dirty.size());
    dirty.push_back(&c);
}

// --- keeping the world up to date ------------------------------------------------------------

void Physics2D::SyncTransforms() {
    if (!dirty.empty()) {
        for (Collider2D* c : dirty) {
            c->dirtySlot = -1;
            Sync(*c);
        }
        dirty.clear();
    }
    if (treeMoved) {
        // Box2D buffers every created or moved proxy until a step pairs them up; a zero step
        // empties that buffer (static bodies never make contacts) so it cannot grow unbounded.
        world->Step(0.0f, 0, 0);
        treeMoved = false;
    }
}

void Physics2D::Sync(Collider2D& c) {
    const Transform& t = c.sceneObject().transform();
    const Vec3 pos = t.Position();
    // The 2D angle is the direction in which the rotated x axis points within the xy plane: a
    // quarter turn about z gives (0, 1) and so pi / 2.
    const Vec3 right = t.Rotation() * Vec3{1, 0, 0};
    const float angle = std::atan2(right.y, right.x);
    const Vec3 scale = t.LossyScale();

    std::string problem;
    // Absolute values let a mirrored object, with a scale of -2 for example, keep a positive size.
    const Collider2D::Shape shape = c.WorldShape({std::fabs(scale.x), std::fabs(scale.y)}, problem);
    if (problem.empty() && !Finite(c.offset))
        problem = "offset (" + Collider2D::Num(c.offset.x) + ", " + Collider2D::Num(c.offset.y) + ") is not a number";
    if (problem.empty() && !(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(angle)))
        problem = "world position (" + Collider2D::Num(pos.x) + ", " + Collider2D::Num(pos.y) + ") is not a number";
    if (!problem.empty()) {
        // Log once per bad spell: the flag stays set until a sync finds no problem, so a collider
        // that moves every frame does not flood the log.
        if (!c.reported) Log::Error(Describe(c) + ": " + problem + "; the collider is never hit");
        c.reported = true;
    } else {
        c.reported = false;
    }

    const bool extent = shape.kind == Collider2D::Shape::Kind::Circle
                            ? shape.radius > 0
                            : (shape.halfExtents.x > 0 && shape.halfExtents.y > 0);
    // A collider of zero or infinite size has its fixture dropped but stays registered. Without a
    // fixture the tree cannot report it, and the null pointer forces a rebuild once the size is
    // usable again.
    if (!problem.empty() || !extent || !std::isfinite(shape.radius) || !Finite(shape.halfExtents)) {
        if (c.fixture) {
            c.body->DestroyFixture(c.fixture);
            c.fixture = nullptr;
        }
        return;
    }

    // Place the body first so a rebuilt fixture's proxy is created where it belongs.
    const b2Vec2 p{pos.x, pos.y};
    // Skipping an unchanged transform leaves the proxy alone and spares the zero step in
    // SyncTransforms.
    if (!(c.body->GetPosition() == p) || c.body->GetAngle() != angle) {
        c.body->SetTransform(p, angle);
        treeMoved = true;
    }
    // The fixture follows its body, so a collider that merely moved or turned is finished here. A
    // new shape, offset or trigger flag needs a new fixture.
    if (c.fixture && shape == c.builtShape && c.offset == c.builtOffset && c.isTrigger == c.builtTrigger) return;
    if (c.fixture) c.body->DestroyFixture(c.fixture);

    // CreateFixture clones the shape it is given, so these locals may go out of scope afterwards.
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    if (shape.kind == Collider2D::Shape::Kind::Circle) {
        circle.m_p = B2(c.offset);
        circle.m_radius = shape.radius;
        def.shape = &circle;
    } else {
        box.SetAsBox(shape.halfExtents.x, shape.halfExtents.y, B2(c.offset), 0.0f);
        box.m_radius = 0.0f;  // exact outline: no collision skin, queries measure the true box
        def.shape = &box;
    }
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture = c.body->CreateFixture(&def);
    c.builtShape = shape;
    c.builtOffset = c.offset;
    c.builtTrigger = c.isTrigger;
    treeMoved = true;
}

// --- queries ---------------------------------------------------------------------------------

float Physics2D::Gap(const Collider2D& c, Vec2 a, Vec2 b, Vec2* nearest) {
    b2DistanceInput in;
    in.proxyA.Set(c.fixture->GetShape(), 0);
    const b2Vec2 segment[2] = {B2(a), B2(b)};
    // Equal ends collapse to a single vertex, which avoids a segment of no length. The points are
    // in world units already, hence the identity transform below.
    in.proxyB.Set(segment, a == b ? 1 : 2, 0.0f);
    in.transformA = c.body->GetTransform();
    in.transformB.SetIdentity();
    in.useRadii = true;
    b2SimplexCache cache;
    // A zero count marks the cache as empty; b2Distance reads it before writing, so it must be
    // set.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (nearest) *nearest = V2(out.pointA);
    return out.distance;
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance) {
    // An infinite distance is allowed through, as it is the default, and is cut to
    // MAX_CAST_DISTANCE below.
    if (!Finite(origin) || !std::isfinite(radius) || radius < 0 || !Finite(direction) || std::isnan(distance) || distance < 0) {
        Log::Error("Physics2D.CircleCastAll: bad query (origin (" + Collider2D::Num(origin.x) + ", " +
                   Collider2D::Num(origin.y) + "), radius " + Collider2D::Num(radius) + ", direction (" +
                   Collider2D::Num(direction.x) + ", " + Collider2D::Num(direction.y) + "), distance " +
                   Collider2D::Num(distance) + "); no hits");
        return {};
    }
    const float length = direction.Length();
    Vec2 translation{};
    // Direction gives only the heading: (3, 4) with distance 10 becomes the translation (6, 8).
    // Otherwise the translation stays zero and Cast does an overlap test.
    if (length >= MIN_DIRECTION && distance > 0) translation = direction / length * std::min(distance, MAX_CAST_DISTANCE);
    return Cast(origin, radius, translation);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point) {
    if (!Finite(point)) {
        Log::Error("Physics2D.OverlapPoint: point (" + Collider2D::Num(point.x) + ", " + Collider2D::Num(point.y) +
                   ") is not a number; no hit");
        return nullptr;
    }
    // A radius of 0 still leaves TOUCH_SLOP, so a point on the outline counts as contained. The
    // hits are sorted, so the front one is topmost.
    const auto hits = Cast(point, 0.0f, {});
    return hits.empty() ? nullptr : hits.front().collider;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius) {
    std::vector<Collider2D*> out;
    for (const RaycastHit2D& h : CircleCastAll(center, radius, {}, 0.0f)) out.push_back(h.collider);
    return out;
}

std::vector<RaycastHit2D> Physics2D::Cast(Vec2 origin, float radius, Vec2 translation) {
    SyncTransforms();
    const Vec2 end = origin + translation;
    const float reach = radius + TOUCH_SLOP;
    b2AABB box;
    box.lowerBound = {std::min(origin.x, end.x) - reach, std::min(origin.y, end.y) - reach};
    box.upperBound = {std::max(origin.x, end.x) + reach, std::max(origin.y, end.y) + reach};
    // TreeQuery appends, so results of the previous query must go first. The tree compares
    // enlarged bounding boxes, so found may hold colliders that are not touched; the Gap tests
    // below decide.
    found.clear();
    TreeQuery query(found);
    world->QueryAABB(&query, box);

    struct Ranked {
        RaycastHit2D hit;
        bool rendered;
        int order;
        uint64_t created;
        uint64_t serial;
    };
    std::vector<Ranked> ranked;
    const float length = translation.Length();
    for (Collider2D* c : found) {
        // A collider being destroyed this frame is gone for lookups already, as objects are.
        if (!c->IsActiveAndEnabled()) continue;
        Vec2 nearest;
        float gap = Gap(*c, origin, origin, &nearest);
        float travelled = 0;
        Vec2 centre = origin;
        if (gap > reach) {
            // Measuring against the whole path first rejects colliders the circle never reaches.
            // The length check ends overlap tests here and keeps the division below from meeting
            // zero.
            if (length == 0 || Gap(*c, origin, end, nullptr) > reach) continue;
            // Conservative advancement: the centre may move by the gap less the radius without
            // reaching the shape, so this never steps past the first touch.
            float t = 0;
            for (int i = 0; i < MAX_ADVANCE_STEPS && gap > reach; ++i) {
                // With radius 0.5, a cast of length 10 and a wall 5 ahead, t becomes (5 - 0.5) /
                // 10 = 0.45. The centre stops 4.5 along with a gap of 0.5, which is within reach,
                // so the loop ends after one step. Grazing paths approach more slowly; if the
                // steps run out, the hit is still reported at the last centre, because the path
                // test has already shown contact.
                t = std::min(1.0f, t + (gap - radius) / length);
                centre = origin + translation * t;
                gap = Gap(*c, centre, centre, &nearest);
            }
            travelled = t * length;
        }
        const SpriteRenderer* sprite = c->sceneObject().GetComponent<SpriteRenderer>();
        ranked.push_back({{c, gap > 0 ? nearest : centre, travelled},
                          sprite != nullptr,
                          sprite ? sprite->sortingOrder : 0,
                          c->sceneObject().CreationIndex(),
                          c->serial});
    }
    // The distance travelled plays no part, so the first hit of a long cast is the topmost, not
    // the nearest. The later keys settle ties, so the result does not hang on the order in which
    // the tree reported candidates.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rendered != b.rendered) return a.rendered;
        if (a.order != b.order) return a.order > b.order;
        if (a.created != b.created) return a.created > b.created;
        return a.serial > b.serial;
    });
    std::vector<RaycastHit2D> hits;
    hits.reserve(ranked.size());
    for (const Ranked& r : ranked) hits.push_back(r.hit);
    return hits;
}

}  // namespace engine
