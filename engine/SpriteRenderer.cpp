/*
 * Computes a sprite's world rectangle, taking the scale's absolute value so that mirrored objects
 * keep a positive size.
 */
#include "engine/SpriteRenderer.h"

#include <cmath>

#include "engine/SceneObject.h"

namespace engine {

Rect SpriteRenderer::WorldBounds() const {
    const Vec3 p = transform().Position();
    const Vec3 s = transform().LossyScale();
    const float w = size.x * std::fabs(s.x);
    const float h = size.y * std::fabs(s.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

}  // namespace engine
