#pragma once
// Something a canvas draws: a colour, whether it catches pointer raycasts, and a tint that buttons
// fade between their interaction states. The tint multiplies `color` when drawn.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

class Graphic : public Component {
public:
    using Requires = engine::Requires<RectTransform>;

    Color color = Color::White();
    // When false the element is skipped by raycasts: pointers go through it to what lies below.
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    Canvas* canvas() const;  // the outermost canvas above it, nullptr when none

    // Fades the tint to `target` over `duration` seconds of unscaled time (0: at once).
    void CrossFadeColor(Color target, float duration);
    // The tint at the current engine time (white unless a button tinted it).
    Color Tint() const;
    // color x tint: what is drawn before canvas-group alpha.
    Color DrawColor() const { return color * Tint(); }

    // Whether a screen point (pixels, bottom-left origin) inside `rect` (this element's screen
    // rectangle) hits it. Default: every point of the rectangle does.
    virtual bool HitTest(Vec2 screenPoint, const Rect& rect) const { return rect.Contains(screenPoint); }

private:
    Color tintFrom = Color::White();
    Color tintTo = Color::White();
    float fadeStart = 0;     // engine unscaled time
    float fadeDuration = 0;  // seconds
};

}  // namespace engine
