#pragma once
// A rectangle collider centred on its object (plus offset), turned with the object's z rotation.
#include "engine/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    // Full width and height in local units; scaled by the object's absolute lossy x and y scales.
    Vec2 size{1, 1};

    Shape WorldShape(Vec2 absScale, std::string& problem) const override;
};

}  // namespace engine
