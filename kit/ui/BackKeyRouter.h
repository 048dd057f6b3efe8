#pragma once
// Where each press of the back key goes (the phone's back button, Escape on a desktop, the
// browser's back): an advert on screen is closed as its close button closes it; else the popup
// on top answers (Popup::Back); else the screen does (BackKeyHandler). While a popup is opening
// or closing, presses wait and are applied one at a time once no popup moves, so none is lost
// and none reaches the screen under a popup that is still on its way in or out. Presses kept
// across a scene load go to the new scene. A companion of the popup controller, so it lives as
// long as the popups it routes to.
#include "engine/Component.h"

namespace com::tarnwick::plinth::ui {

class BackKeyRouter : public engine::Component {
public:
    // Presses not yet applied.
    int Pending() const { return pending; }

protected:
    void Update() override;

private:
    int pending = 0;
};

}  // namespace com::tarnwick::plinth::ui
