/*
 * Derives a button's visible state from its interactable flag, the canvas groups and the event
 * system's press, selection and hover tracking, then fades a graphic to match. RefreshState calls
 * DoStateTransition when CurrentState differs from the state last shown. Clicks take a separate
 * path: Click checks that the button may react, then runs Press under SafeCall.
 */
#include "engine/ui/Button.h"

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    engine().ui().Register(this);
}

void Button::OnEnable() {
    engine().ui().Register(this);
    RefreshState(true);
}

void Button::OnDisable() {
    engine().ui().Deselect(&sceneObject());
    // Normal is recorded without asking CurrentState, which could still report Disabled;
    // RefreshState in OnEnable then compares against what was really shown.
    hasShown = true;
    shown = SelectionState::Normal;
    DoStateTransition(SelectionState::Normal, true);
}

void Button::Click() {
    if (!IsAlive() || !IsActiveAndEnabled() || !IsInteractable()) return;
    engine().SafeCall(this, "onClick", [this] { Press(); });
}

void Button::Press() { onClick.Invoke(); }

bool Button::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(sceneObject()); }

bool Button::IsPressed() const { return engine().ui().IsPressing(this); }

Button::SelectionState Button::CurrentState() const {
    // The order is the priority: a pressed button that is also selected shows Pressed, and a
    // selected one being hovered shows Selected.
    if (!IsInteractable()) return SelectionState::Disabled;
    EventSystem& ui = engine().ui();
    if (ui.IsPressing(this)) return SelectionState::Pressed;
    if (ui.CurrentSelected() == &sceneObject()) return SelectionState::Selected;
    if (ui.IsHovering(this)) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Button::RefreshState(bool instant) {
    const SelectionState now = CurrentState();
    if (hasShown && now == shown) return;
    hasShown = true;
    shown = now;
    DoStateTransition(now, instant);
}

void Button::DoStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g && (g = GetComponent<Graphic>())) targetGraphic = g;  // a graphic added after the button
    if (!g) return;
    Color tint = colors.normalColor;
    switch (state) {
        case SelectionState::Normal: tint = colors.normalColor; break;
        case SelectionState::Highlighted: tint = colors.highlightedColor; break;
        case SelectionState::Pressed: tint = colors.pressedColor; break;
        case SelectionState::Selected: tint = colors.selectedColor; break;
        case SelectionState::Disabled: tint = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    // Clamped after scaling: with a multiplier of 2, a pressed 0.78 becomes 1.56 and ends at 1.
    // Alpha is scaled too, so 0.5 becomes 1.
    tint = {Clamp01(tint.r * m), Clamp01(tint.g * m), Clamp01(tint.b * m), Clamp01(tint.a * m)};
    g->CrossFadeColor(tint, instant ? 0 : colors.fadeDuration);
}

}  // namespace engine
