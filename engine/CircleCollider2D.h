#pragma once
// A circle collider centred on its object (plus offset).
#include "engine/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    // Local units; scaled by the larger of the object's absolute lossy x and y scales.
    float radius = 0.5f;

    Shape WorldShape(Vec2 absScale, std::string& problem) const override;
};

}  // namespace engine
