#pragma once
// The game popups' sounds: not looping, volume 3.
#include <string>

namespace com::tarnwick::varrow::popup {

void PlayPopupFX(const std::string& name);

}  // namespace com::tarnwick::varrow::popup
