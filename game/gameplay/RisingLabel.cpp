/*
 * Moves the label up in a straight line with the elapsed share of its duration, fades its graphics
 * with it and destroys the scene object at the end.
 */
#include "game/gameplay/RisingLabel.h"

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace com::tarnwick::varrow::gameplay {

void RisingLabel::Update() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!started) {
        started = true;
        // Read at the first step, not at creation, so whoever spawns the label can still place it.
        if (rect) startY = rect->anchoredPosition.y;
    }
    elapsed += engine().time.unscaledDeltaTime;
    const float t = engine::Clamp01(duration > 0 ? elapsed / duration : 1.0f);
    if (rect) rect->anchoredPosition.y = startY + rise * t;
    // Fully visible for the first half, then fading.
    const float alpha = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
    for (engine::Graphic* g : sceneObject().GetComponentsInChildren<engine::Graphic>()) g->color.a = alpha;
    if (t >= 1.0f) engine().Destroy(&sceneObject());
}

}  // namespace com::tarnwick::varrow::gameplay
