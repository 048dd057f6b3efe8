#pragma once
// A two-state switch on the engine's button: a click flips isOn (unless the owner switches it
// itself) and then raises the ordinary click notification, so listeners read the new state.
// The state lives in memory only; the owner restores it from its own data when it opens.
#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"

namespace com::tarnwick::plinth::ui {

class SwitchButton : public engine::Button {
public:
    // How the two states are shown.
    enum class ChangeableButtonType : int32_t {
        Sprite = 0,       // the target graphic (an image) gets onSprite or offSprite
        SceneObject = 1,  // onObject is shown while on, offObject while off
    };

    // True: a click leaves isOn alone (the owner sets it); the click notification still runs.
    bool manuelSwitch = false;
    ChangeableButtonType type = ChangeableButtonType::Sprite;
    // Picture paths for on and off (type Sprite); "" shows no picture.
    std::string onSprite;
    std::string offSprite;
    // Objects shown for on and off (type SceneObject); either may be absent.
    engine::Ref<engine::SceneObject> onObject;
    engine::Ref<engine::SceneObject> offObject;

    bool isOn() const { return _isOn; }
    // Stores the state and shows it at once. With type Sprite and no image to show it on, one
    // warning names the object and the state is kept all the same.
    void SetIsOn(bool value);

protected:
    void Press() override;

private:
    bool _isOn = false;
};

}  // namespace com::tarnwick::plinth::ui
