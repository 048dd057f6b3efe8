#pragma once
// A button that shows each interaction state (normal, highlighted, pressed, selected, disabled)
// with its own picture or its own scene object, on top of (or instead of) the engine button's
// tint. It has no operations of its own: the engine calls its state transition whenever the
// button's state changes.
#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"

namespace com::tarnwick::plinth::ui {

class StateButton : public engine::Button {
public:
    // How the states are shown.
    enum class ChangeableButtonType : int32_t {
        Sprite = 0,       // the target graphic (an image) gets the state's picture
        SceneObject = 1,  // the state's object is shown and the other four hidden
    };

    // True: the engine button's own transition (its tint) is skipped.
    bool disableButtonStates = false;
    ChangeableButtonType type = ChangeableButtonType::Sprite;
    // Picture paths per state (type Sprite); "" leaves the picture as it is.
    std::string normalSprite;
    std::string highlightedSprite;
    std::string pressedSprite;
    std::string selectedSprite;
    std::string disabledSprite;
    // Objects per state (type SceneObject); absent ones are skipped.
    engine::Ref<engine::SceneObject> normalObject;
    engine::Ref<engine::SceneObject> highlightedObject;
    engine::Ref<engine::SceneObject> pressedObject;
    engine::Ref<engine::SceneObject> selectedObject;
    engine::Ref<engine::SceneObject> disabledObject;

protected:
    void DoStateTransition(SelectionState state, bool instant) override;
};

}  // namespace com::tarnwick::plinth::ui
