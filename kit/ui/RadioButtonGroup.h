#pragma once
// Keeps at most one of its radio buttons on. The group sits on the buttons' parent object; a
// clicked RadioButton selects its own position among its siblings here, so `buttons` lists the
// buttons in their sibling order.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "kit/ui/RadioButton.h"

namespace com::tarnwick::plinth::ui {

class RadioButtonGroup : public engine::Component {
public:
    // The group's buttons, in the order of their positions among their siblings (scene data).
    std::vector<engine::Ref<RadioButton>> buttons;

    // The selected position; -1: none.
    int32_t SelectedIndex() const { return _selectedIndex; }
    // Stores index, switches every button off in list order, then buttons[index] on. A negative
    // index leaves all off; an index past the last button leaves all off too, with one warning
    // naming the group's object. Buttons destroyed since are skipped.
    void SetSelectedIndex(int32_t index);
    void Select(int32_t index) { SetSelectedIndex(index); }

private:
    int32_t _selectedIndex = -1;
};

}  // namespace com::tarnwick::plinth::ui
