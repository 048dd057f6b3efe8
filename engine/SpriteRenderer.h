#pragma once
// A picture in the world, centred on its object, drawn through the main camera.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Final: the draw list picks sprites out of every object's components by exact type, which is far
// cheaper than a dynamic_cast that fails on most of them.
class SpriteRenderer final : public Component {
public:
    std::string picture;      // resource path, e.g. "Images/objects/apple"
    Color color = Color::White();
    int sortingOrder = 0;     // higher draws later (on top)
    Vec2 size{1, 1};          // world units at scale 1
    bool flipX = false;

    // The world-space bounds at the object's current position and scale (rotation ignored).
    Rect WorldBounds() const;
};

}  // namespace engine
