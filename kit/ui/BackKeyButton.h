#pragma once
// Clicks the button on its own object when the phone's back button (Escape on a desktop) is
// pressed, while that button is active and interactable and no popup is open (a popup's own
// buttons decide what happens while it is up).
#include "engine/Component.h"

namespace com::tarnwick::plinth::ui {

class BackKeyButton : public engine::Component {
protected:
    void Update() override;
};

}  // namespace com::tarnwick::plinth::ui
