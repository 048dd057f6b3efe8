/*
 * Copies a sprite into an object of its own, which then grows and fades by elapsed game time and
 * destroys itself; it keeps no link to the source sprite.
 */
#include "game/gameplay/FindPop.h"

#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"

namespace com::tarnwick::varrow::gameplay {

void FindPop::Spawn(const engine::SpriteRenderer& sprite, float duration, float growTo) {
    engine::SceneObject* pop = sprite.engine().CreateObject("FindPop");
    pop->transform().SetPosition(sprite.transform().Position());
    // The pop has no parent, so the source's overall scale serves as its local scale.
    pop->transform().SetLocalScale(sprite.transform().LossyScale());
    auto* copy = pop->AddComponent<engine::SpriteRenderer>();
    copy->picture = sprite.picture;
    copy->size = sprite.size;
    copy->color = sprite.color;
    copy->sortingOrder = sprite.sortingOrder + 1;
    auto* p = pop->AddComponent<FindPop>();
    p->duration = duration;
    p->growTo = growTo;
}

void FindPop::Update() {
    // Negative means not read yet. Growth is measured from this first scale, so it doesn't
    // compound from frame to frame.
    if (startScale < 0) startScale = transform().LocalScale().x;
    elapsed += engine().time.deltaTime;
    const float t = engine::Clamp01(duration > 0 ? elapsed / duration : 1.0f);
    const float s = startScale * engine::Lerp(1.0f, growTo, t);
    transform().SetLocalScale({s, s, 1});
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color.a = 1.0f - t;
    if (t >= 1.0f) engine().Destroy(&sceneObject());
}

}  // namespace com::tarnwick::varrow::gameplay
