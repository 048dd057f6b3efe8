/*
 * Shows the stored comfort choices on a page of switches and writes each change straight back.
 * Initialize loads the controls from ComfortSettings; Clicked then stores the one setting its
 * action names and refreshes the size label through ShowSteps. The preferences are the only shared
 * state, as each method builds its own ComfortSettings over them.
 */
#include "game/popup/ComfortPopup.h"

#include "engine/Engine.h"
#include "game/config/ComfortSettings.h"
#include "game/manager/SoundManager.h"
#include "game/popup/SettingsPopup.h"
#include "kit/popup/PopupController.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::popup::PopupController;
using config::ComfortSettings;

namespace {
constexpr const char* CLOSE_SOUND = "Button_18_Pack2";
constexpr const char* SWITCH_SOUND = "Button_22_Pack2";

void PlayClick(const char* name) {
    if (auto* s = manager::SoundManager::Instance()) s->PlayFX(name, false, 3.0f);
}
}  // namespace

void ComfortPopup::Initialize(const std::string& settingsBackground) {
    // Kept only to be handed back to the settings popup on ACTION_BACK.
    background = settingsBackground;
    const ComfortSettings comfort(engine().prefs());
    if (highContrast) highContrast->SetIsOn(comfort.HighContrast());
    if (leftHanded) leftHanded->SetIsOn(comfort.LeftHanded());
    if (reducedMotion) reducedMotion->SetIsOn(comfort.ReducedMotion());
    if (haptics) haptics->SetIsOn(comfort.Haptics());
    ShowSteps();
}

void ComfortPopup::ShowSteps() {
    const ComfortSettings comfort(engine().prefs());
    // The stored size indexes the key array directly, so it must stay within 0 to 2.
    if (objectSizeText) objectSizeText->ChangeTag(OBJECT_SIZE_KEYS[static_cast<size_t>(comfort.ObjectSize())], false);
}

void ComfortPopup::Clicked(int action) {
    Popup::Clicked(action);
    ComfortSettings comfort(engine().prefs());
    switch (action) {
        case 0:
            PlayClick(CLOSE_SOUND);
            return;
        case ACTION_BACK:
            PlayClick(CLOSE_SOUND);
            // The lambda carries its own copy of the background name, so it does not depend on
            // this popup when it runs.
            if (auto* controller = PopupController::Instance())
                controller->Open<SettingsPopup>("SettingsPopup", [b = background](SettingsPopup* p) { p->Initialize(b); });
            return;
        case ACTION_OBJECT_SIZE:
            // The remainder wraps the last size back to 0. LEVELS must not exceed the number of
            // size keys, or ShowSteps would read past the array.
            comfort.SetObjectSize((comfort.ObjectSize() + 1) % ComfortSettings::LEVELS);
            break;
        case ACTION_HIGH_CONTRAST:
            // The switch has already flipped, so its state is stored as it is, not inverted.
            // Without a switch nothing is stored.
            if (highContrast) comfort.SetHighContrast(highContrast->isOn());
            break;
        case ACTION_LEFT_HANDED:
            if (leftHanded) comfort.SetLeftHanded(leftHanded->isOn());
            break;
        case ACTION_REDUCED_MOTION:
            if (reducedMotion) comfort.SetReducedMotion(reducedMotion->isOn());
            break;
        case ACTION_HAPTICS:
            if (haptics) comfort.SetHaptics(haptics->isOn());
            break;
        default:
            // Unknown actions leave before the switch sound and the label refresh.
            return;
    }
    PlayClick(SWITCH_SOUND);
    ShowSteps();
}

}  // namespace com::tarnwick::varrow::popup
