/*
 * Turns the box's local size into scaled half extents, or reports a bad size.
 */
#include "engine/BoxCollider2D.h"

#include <cmath>

namespace engine {

Collider2D::Shape BoxCollider2D::WorldShape(Vec2 absScale, std::string& problem) const {
    Shape s;
    s.kind = Shape::Kind::Box;
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0 || size.y < 0) {
        problem = "size (" + Num(size.x) + ", " + Num(size.y) + ") is negative or not a number";
        return s;
    }
    // Size 2 x 1 at scale 3, 1 gives half extents 3 x 0.5.
    s.halfExtents = {size.x * absScale.x * 0.5f, size.y * absScale.y * 0.5f};
    return s;
}

}  // namespace engine
