/*
 * Finds a graphic's rectangle and canvas, and works out its tint on demand. A fade stores just its
 * end colours, start time and duration; Tint() derives the colour from the clock, so no per-frame
 * update is needed.
 */
#include "engine/ui/Graphic.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

RectTransform& Graphic::rectTransform() const {
    // Added with the graphic (Requires); re-added should something have removed it.
    if (RectTransform* rt = GetComponent<RectTransform>()) return *rt;
    return *sceneObject().AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    // Does not stop at the first canvas: a later hit is further out and replaces it.
    for (const SceneObject* o = &sceneObject(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void Graphic::CrossFadeColor(Color target, float duration) {
    const float now = engine().time.unscaledTime;
    // Must precede the writes below, which Tint() reads: a fade begun during another then starts
    // from the colour showing now.
    tintFrom = Tint();
    tintTo = target;
    fadeStart = now;
    fadeDuration = duration > 0 ? duration : 0;
}

Color Graphic::Tint() const {
    if (fadeDuration <= 0) return tintTo;
    const float t = (engine().time.unscaledTime - fadeStart) / fadeDuration;
    if (t >= 1) return tintTo;
    return Mix(tintFrom, tintTo, Clamp01(t));
}

}  // namespace engine
