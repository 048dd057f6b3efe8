/*
 * A click and a call by the owner both reach the new state through SetIsOn, so the stored flag and
 * the look change together.
 */
#include "kit/ui/SwitchButton.h"

#include "kit/ui/ButtonLook.h"

namespace com::tarnwick::plinth::ui {

void SwitchButton::SetIsOn(bool value) {
    _isOn = value;
    ButtonLook::ShowOnOff(*this, type == ChangeableButtonType::Sprite, _isOn, onSprite, offSprite, onObject,
                          offObject);
}

void SwitchButton::Press() {
    if (!manuelSwitch) SetIsOn(!_isOn);
    Button::Press();
}

}  // namespace com::tarnwick::plinth::ui
