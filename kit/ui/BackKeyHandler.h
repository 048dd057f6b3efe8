#pragma once
// A screen's answer to the back key while no popup is up (a popup answers through Popup::Back
// while it is on top). BackKeyRouter hands each press to the last active and enabled handler of
// the loaded scenes; the HUD's pause button and the menu's quit are the game's two. A handler
// makes the popup controller exist when it wakes, and with it the router.
#include "engine/Component.h"

namespace com::tarnwick::plinth::ui {

class BackKeyHandler : public engine::Component {
public:
    virtual void OnBack() = 0;

protected:
    void Awake() override;
};

}  // namespace com::tarnwick::plinth::ui
