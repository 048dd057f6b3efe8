/*
 * Each frame the two flags choose between the swing, the upright enlarged highlight and leaving
 * the object as it is. Reach measures the picture from the same two end rotations the swing uses,
 * so changing them moves both.
 */
#include "game/gameplay/ObjectScript.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"

namespace com::tarnwick::varrow::gameplay {

void ObjectScript::Update() {
    const bool highlight = canRotate && steady;
    // Scaling happens only when the highlight flips, since a factor applied every frame would
    // compound. Leaving it multiplies by 1 / 1.3, which undoes the enlargement.
    if (highlight != enlarged) {
        const float f = highlight ? STEADY_SCALE : 1.0f / STEADY_SCALE;
        transform().SetLocalScale(transform().LocalScale() * f);
        transform().SetRotation(engine::Quat::Identity());
        enlarged = highlight;
    }
    if (!canRotate || steady) return;
    // A triangle wave: 0 -> 1 in half a second, back to 0 in the next half.
    const float t = engine().time.time;
    // At t = 0.25 the inner term is 0.5 - 1, so f = 0.5, halfway; at t = 0.5 f = 1, which is
    // rotation2.
    const float f = 1.0f - std::fabs(std::fmod(2.0f * t, 2.0f) - 1.0f);
    transform().SetRotation(engine::Quat::Slerp(rotation1, rotation2, f));
}

engine::Rect ObjectScript::Reach() const {
    const engine::Vec3 p = transform().Position();
    const auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!sprite) return {p.x, p.y, 0, 0};
    const engine::Vec3 s = transform().LossyScale();
    const float hw = sprite->size.x * s.x * 0.5f, hh = sprite->size.y * s.y * 0.5f;
    // The swing never passes 45 degrees, so its widest extents are at its two ends.
    float x0 = -hw, x1 = hw, y0 = -hh, y1 = hh;
    if (steady) return {p.x + x0, p.y + y0, x1 - x0, y1 - y0};
    // Half sides of 1 and 1 reach 0.94 + 0.34 = 1.28 at 20 degrees.
    for (const engine::Quat& q : {rotation1, rotation2})
        for (const engine::Vec3 corner : {engine::Vec3{hw, hh, 0}, engine::Vec3{-hw, hh, 0}, engine::Vec3{hw, -hh, 0},
                                          engine::Vec3{-hw, -hh, 0}}) {
            const engine::Vec3 c = q * corner;
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
    return {p.x + x0, p.y + y0, x1 - x0, y1 - y0};
}

}  // namespace com::tarnwick::varrow::gameplay
