#pragma once
// One button of a radio group. A click raises the ordinary click notification first; then the
// RadioButtonGroup on the button's parent object selects this button's position among its
// siblings (nothing more when the parent carries no group).
#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"

namespace com::tarnwick::plinth::ui {

class RadioButton : public engine::Button {
public:
    // How the two states are shown.
    enum class ChangeableButtonType : int32_t {
        Sprite = 0,       // the target graphic (an image) gets onSprite or offSprite
        SceneObject = 1,  // onObject is shown while on, offObject while off
    };

    ChangeableButtonType type = ChangeableButtonType::Sprite;
    // Picture paths for on and off (type Sprite); "" shows no picture.
    std::string onSprite;
    std::string offSprite;
    // Objects shown for on and off (type SceneObject); either may be absent.
    engine::Ref<engine::SceneObject> onObject;
    engine::Ref<engine::SceneObject> offObject;

    bool isOn() const { return _isOn; }
    // Stores the state and shows it at once (see SwitchButton::SetIsOn).
    void SetIsOn(bool value);

protected:
    void Press() override;

private:
    bool _isOn = false;
};

}  // namespace com::tarnwick::plinth::ui
