#pragma once
// What the kit's buttons share in showing their states: the target graphic taken as an image
// (with the two warnings a wrong set-up gives) and the on/off look of switches and radio buttons.
#include <string>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace com::tarnwick::plinth::ui {

class ButtonLook {
public:
    // The button's target graphic as an image; none: the first graphic on its object (as the
    // engine button takes it). nullptr, with the warning "No Target Graphic: <object>" or
    // "Target Graphic is not Image, change Target Graphic or Type: <object>", when it has none
    // or it is not an image.
    static engine::Image* TargetImage(engine::Button& button);

    // Shows on or off. bySprite: the target image gets onSprite or offSprite (picture paths; ""
    // shows no picture). Otherwise onObject is active exactly when on and offObject exactly when
    // off; absent objects are skipped.
    static void ShowOnOff(engine::Button& button, bool bySprite, bool on, const std::string& onSprite,
                          const std::string& offSprite, const engine::Ref<engine::SceneObject>& onObject,
                          const engine::Ref<engine::SceneObject>& offObject);
};

}  // namespace com::tarnwick::plinth::ui
