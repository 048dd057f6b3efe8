/*
 * Copies one of two stored placements onto the object's rectangle and switches the listed
 * components to match, depending on whether the screen is wider than tall.
 */
#include "engine/ui/OrientationLayout.h"

#include "engine/Engine.h"
#include "engine/EventSystem.h"

namespace engine {

// Values must follow Placement's field order: all five are Vec2, so a swapped pair would still
// compile.
OrientationLayout::Placement OrientationLayout::Placement::Of(const RectTransform& rect) {
    return {rect.anchorMin, rect.anchorMax, rect.pivot, rect.anchoredPosition, rect.sizeDelta};
}

void OrientationLayout::Placement::ApplyTo(RectTransform& rect) const {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = anchoredPosition;
    rect.sizeDelta = sizeDelta;
}

bool OrientationLayout::Landscape(const Engine& engine) { return engine.ScreenWidth() > engine.ScreenHeight(); }

void OrientationLayout::Apply() {
    const bool wide = Landscape(engine());
    if (RectTransform* rect = GetComponent<RectTransform>()) (wide ? landscape : portrait).ApplyTo(*rect);
    // Only changes are made, so a component's OnEnable runs once per turn of the screen.
    for (Component* c : portraitOnly)
        if (c && c->Enabled() == wide) c->SetEnabled(!wide);
    // Turning upright, the portrait components were enabled above before these go off, so both
    // sets are briefly on; turning wide, the portrait ones are already off.
    for (Component* c : landscapeOnly)
        if (c && c->Enabled() != wide) c->SetEnabled(wide);
}

void OrientationLayout::Awake() { engine().ui().Register(this); }

void OrientationLayout::OnEnable() {
    engine().ui().Register(this);
    Apply();
}

}  // namespace engine
