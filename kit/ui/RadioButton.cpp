#include "kit/ui/RadioButton.h"

#include "kit/ui/ButtonLook.h"
#include "kit/ui/RadioButtonGroup.h"

namespace com::tarnwick::plinth::ui {

void RadioButton::SetIsOn(bool value) {
    _isOn = value;
    ButtonLook::ShowOnOff(*this, type == ChangeableButtonType::Sprite, _isOn, onSprite, offSprite, onObject,
                          offObject);
}

void RadioButton::Press() {
    Button::Press();
    // A listener may have destroyed the button or moved it; ask for the parent only now.
    if (!IsAlive()) return;
    engine::SceneObject* parent = sceneObject().Parent();
    if (!parent) return;
    if (auto* group = parent->GetComponent<RadioButtonGroup>()) group->Select(sceneObject().SiblingIndex());
}

}  // namespace com::tarnwick::plinth::ui
