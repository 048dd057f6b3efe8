#pragma once
// A clickable control. A click is a finger that went down on the button and came up over the
// same button (any finger; only touches that began on it count); a drag that starts scrolling a
// ScrollRect cancels it. The button shows five interaction states by tinting its target graphic.
//
// Derived controls (switches, radio buttons, state buttons) override Press() to act on a click
// and DoStateTransition() to show states their own way; overrides of OnEnable/OnDisable must call
// the base versions.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Button : public Component {
public:
    using Requires = engine::Requires<RectTransform>;

    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    enum class Transition { None, ColorTint };

    // Tints per state, multiplied with the target graphic's colour.
    struct ColorBlock {
        Color normalColor = Color::White();
        Color highlightedColor = {0.96f, 0.96f, 0.96f, 1};
        Color pressedColor = {0.78f, 0.78f, 0.78f, 1};
        Color selectedColor = {0.96f, 0.96f, 0.96f, 1};
        Color disabledColor = {0.78f, 0.78f, 0.78f, 0.5f};
        float colorMultiplier = 1;
        float fadeDuration = 0.1f;  // seconds of unscaled time
    };

    // False: clicks are ignored and the Disabled state shows. A CanvasGroup above with
    // interactable false has the same effect.
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic that shows the states; none: the first Graphic on this object (taken at Awake).
    Ref<Graphic> targetGraphic;
    // Raised on every click, after Press() has done the control's own work.
    Event<> onClick;

    // Clicks the button as a finger would (for the autoplay player and tests): nothing happens
    // unless the button is active, enabled and interactable. An exception from a listener is
    // logged as "<Type>.onClick: ..." and stops that click only.
    void Click();
    // interactable, and no CanvasGroup above forbids it.
    bool IsInteractable() const;
    // Whether a finger that went down on it is down and over it now.
    bool IsPressed() const;
    // The state now (computed from the event system and interactable).
    SelectionState CurrentState() const;
    // The state last shown through DoStateTransition.
    SelectionState ShownState() const { return shown; }
    // Shows the current state if it changed (the event system calls this every frame).
    void RefreshState(bool instant = false);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The control's reaction to a click; the default raises onClick.
    virtual void Press();
    // Shows a state: the default fades the target graphic to the state's tint.
    virtual void DoStateTransition(SelectionState state, bool instant);

private:
    SelectionState shown = SelectionState::Normal;
    bool hasShown = false;
};

}  // namespace engine
