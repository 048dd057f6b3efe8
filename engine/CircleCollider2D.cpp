/*
 * Scales the radius to world units, or reports a bad one.
 */
#include "engine/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

Collider2D::Shape CircleCollider2D::WorldShape(Vec2 absScale, std::string& problem) const {
    Shape s;
    s.kind = Shape::Kind::Circle;
    if (!std::isfinite(radius) || radius < 0) {
        problem = "radius " + Num(radius) + " is negative or not a number";
        return s;
    }
    // The shape stays a circle under uneven scale: radius 0.5 at scale 2, 3 gives 1.5.
    s.radius = radius * std::max(absScale.x, absScale.y);
    return s;
}

}  // namespace engine
