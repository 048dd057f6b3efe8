/*
 * Maps the engine's selection state to a slot in a five-entry table, of objects or of pictures,
 * and shows that slot. The state's number is used directly as the index, so both tables have to
 * keep the same order: normal, highlighted, pressed, selected, disabled.
 */
#include "kit/ui/StateButton.h"

#include <array>

#include "kit/ui/ButtonLook.h"

namespace com::tarnwick::plinth::ui {

void StateButton::DoStateTransition(SelectionState state, bool instant) {
    if (!disableButtonStates) Button::DoStateTransition(state, instant);
    const auto index = static_cast<size_t>(state);
    if (type == ChangeableButtonType::SceneObject) {
        const std::array<engine::Ref<engine::SceneObject>*, 5> objects = {
            &normalObject, &highlightedObject, &pressedObject, &selectedObject, &disabledObject};
        // The others off first, so an object shared by two states ends up shown.
        for (size_t i = 0; i < objects.size(); ++i)
            if (i != index && *objects[i]) (*objects[i])->SetActive(false);
        // A state beyond the fifth shows no object, as the loop has already hidden them all.
        if (index < objects.size() && *objects[index]) (*objects[index])->SetActive(true);
        return;
    }
    const std::array<const std::string*, 5> sprites = {&normalSprite, &highlightedSprite, &pressedSprite,
                                                       &selectedSprite, &disabledSprite};
    engine::Image* image = ButtonLook::TargetImage(*this);
    if (image && index < sprites.size() && !sprites[index]->empty()) image->picture = *sprites[index];
}

}  // namespace com::tarnwick::plinth::ui
