#pragma once
// On every popup's root, before its animator: each time the popup is shown it gives the animator
// the bouncing open and close, or only a fade when the player asked for less motion. A kept popup
// copy so follows a change made since it was last open.
#include "engine/Component.h"

namespace com::tarnwick::varrow::popup {

class PopupMotion : public engine::Component {
protected:
    void OnEnable() override;
};

}  // namespace com::tarnwick::varrow::popup
