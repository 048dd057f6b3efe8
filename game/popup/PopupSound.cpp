/*
 * Plays a popup's sound through the sound manager; without a manager the call does nothing.
 */
#include "game/popup/PopupSound.h"

#include "game/manager/SoundManager.h"

namespace com::tarnwick::varrow::popup {

void PlayPopupFX(const std::string& name) {
    if (auto* sound = manager::SoundManager::Instance()) sound->PlayFX(name, false, 3.0f);
}

}  // namespace com::tarnwick::varrow::popup
