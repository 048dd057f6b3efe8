#pragma once
// Base of the 2D colliders: a shape on a scene object that the physics queries can find.
//
// A collider is in the physics world while it is enabled and its object is active in the
// hierarchy; it leaves the world when disabled, deactivated or destroyed. Moving the object (or a
// parent) only marks the collider out of date; the world catches up once, lazily, before the next
// query, so moving many objects in one frame costs one update each.
//
// The shape fields (offset, isTrigger and the subclass's size fields) are read when the collider
// enters the world. After changing them on a collider already in the world, call Refresh().
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

class b2Body;
class b2Fixture;

namespace engine {

class Physics2D;

class Collider2D : public Component {
public:
    // Centre of the shape relative to the object's position: world units (not scaled), along the
    // object's rotated axes.
    Vec2 offset{};
    // Kept for scene data; queries find triggers like any other collider.
    bool isTrigger = false;

    ~Collider2D() override;

    // Re-reads the shape fields before the next query (call after changing them).
    void Refresh();
    // True while the collider takes part in queries (enabled, active, not being destroyed).
    bool InWorld() const;
    // World units from point to the shape's outline (0 when the point is inside); INFINITY when
    // the collider is not in the world or has no extent (zero scale or size).
    float Distance(Vec2 point);

    // The collider's geometry before the object's rotation and position are applied.
    struct Shape {
        enum class Kind { Circle, Box };
        Kind kind = Kind::Circle;
        float radius = 0;     // Circle: world units
        Vec2 halfExtents{};   // Box: world units, along the object's rotated axes
        bool operator==(const Shape&) const = default;
    };
    // The shape at the given lossy scale (absolute values). A shape with no extent is never hit.
    // A field that is negative or not a number sets `problem` to what is wrong, naming the field
    // and its value ("radius -1 is negative or not a number"); the collider is then never hit.
    virtual Shape WorldShape(Vec2 absScale, std::string& problem) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged() override;

protected:
    // A float for a log line, shortest form ("-1", "0.5", "nan").
    static std::string Num(float v);

private:
    friend class Physics2D;

    Physics2D* world = nullptr;  // set while registered
    b2Body* body = nullptr;        // exists while registered
    b2Fixture* fixture = nullptr;  // built lazily by the world; null while the shape has no extent
    int dirtySlot = -1;          // index in the world's out-of-date list, -1 when up to date
    uint64_t serial = 0;         // registration order, the last tie-break among hits
    // What the current fixture was built from, to rebuild it only when the geometry changed.
    Shape builtShape{};
    Vec2 builtOffset{};
    bool builtTrigger = false;
    bool reported = false;  // the current bad field has been logged
};

}  // namespace engine
