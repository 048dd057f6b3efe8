#pragma once
// The back key (the phone's back button, Escape on a desktop, the browser's back) clicks the
// button on this object while the button is active and interactable: the screen's answer to it
// when no popup is up (BackKeyRouter decides when that is).
#include "kit/ui/BackKeyHandler.h"

namespace com::tarnwick::plinth::ui {

class BackKeyButton : public BackKeyHandler {
public:
    void OnBack() override;
};

}  // namespace com::tarnwick::plinth::ui
