#include "kit/ui/ButtonLook.h"

#include "engine/Log.h"
#include "engine/ui/Graphic.h"

namespace com::tarnwick::plinth::ui {

engine::Image* ButtonLook::TargetImage(engine::Button& button) {
    engine::Graphic* graphic = button.targetGraphic.Get();
    // Before the button's creation hook has run (scene data being set) the graphic is not taken
    // yet; take it the same way the button will.
    if (!graphic) graphic = button.GetComponent<engine::Graphic>();
    if (!graphic) {
        engine::Log::Warning("No Target Graphic: " + button.sceneObject().name);
        return nullptr;
    }
    auto* image = dynamic_cast<engine::Image*>(graphic);
    if (!image)
        engine::Log::Warning("Target Graphic is not Image, change Target Graphic or Type: " + button.sceneObject().name);
    return image;
}

void ButtonLook::ShowOnOff(engine::Button& button, bool bySprite, bool on, const std::string& onSprite,
                           const std::string& offSprite, const engine::Ref<engine::SceneObject>& onObject,
                           const engine::Ref<engine::SceneObject>& offObject) {
    if (!bySprite) {
        if (onObject) onObject->SetActive(on);
        if (offObject) offObject->SetActive(!on);
        return;
    }
    if (engine::Image* image = TargetImage(button)) image->picture = on ? onSprite : offSprite;
}

}  // namespace com::tarnwick::plinth::ui
