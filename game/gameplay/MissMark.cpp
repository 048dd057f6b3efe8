/*
 * Ages the mark in Update, then sizes, fades and places it in LateUpdate from the stored world
 * point, so a camera move in the same frame is already counted.
 */
#include "game/gameplay/MissMark.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace com::tarnwick::varrow::gameplay {

void MissMark::Update() {
    elapsed += engine().time.unscaledDeltaTime;
    if (elapsed >= duration) engine().Destroy(&sceneObject());
}

void MissMark::LateUpdate() {
    const float t = engine::Clamp01(duration > 0 ? elapsed / duration : 1.0f);
    const float s = engine::Lerp(1.0f, growTo, t);
    transform().SetLocalScale({s, s, 1});
    // The square keeps the mark strong at first: halfway through, alpha is still 0.75.
    for (engine::Graphic* g : sceneObject().GetComponentsInChildren<engine::Graphic>()) g->color.a = 1.0f - t * t;
    // Pinned at the parent's bottom left: the anchored position is the screen point in units.
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Camera* cam = engine().MainCamera();
    // Without a camera the mark keeps its last place but still fades.
    if (!rect || !cam) return;
    const engine::Vec3 screen = cam->WorldToScreenPoint({worldPoint.x, worldPoint.y, 0});
    const engine::Vec2 ppu = rect->PixelsPerUnit();
    rect->anchoredPosition = {screen.x / ppu.x, screen.y / ppu.y};
}

}  // namespace com::tarnwick::varrow::gameplay
