/*
 * Switches the whole list off before turning the chosen button on, so the old and the new choice
 * are not both on during the change.
 */
#include "kit/ui/RadioButtonGroup.h"

#include <string>

#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace com::tarnwick::plinth::ui {

void RadioButtonGroup::SetSelectedIndex(int32_t index) {
    _selectedIndex = index;
    for (const engine::Ref<RadioButton>& button : buttons)
        if (button) button->SetIsOn(false);
    // Tested before the cast to size_t, which would turn -1 into a huge index and raise the
    // warning below.
    if (index < 0) return;
    if (static_cast<size_t>(index) >= buttons.size()) {
        engine::Log::Warning("RadioButtonGroup: index " + std::to_string(index) + " is outside the " +
                             std::to_string(buttons.size()) + " buttons of " + sceneObject().name +
                             "; all stay off");
        return;
    }
    if (RadioButton* chosen = buttons[static_cast<size_t>(index)].Get()) chosen->SetIsOn(true);
}

}  // namespace com::tarnwick::plinth::ui
