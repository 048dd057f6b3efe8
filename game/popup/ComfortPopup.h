#pragma once
// The "vision and hands" page, opened from the settings popup: object size (normal / large /
// largest), an outlined target, a left-handed HUD, less motion and vibration. Each change is stored at once through ComfortSettings; the field and the HUD take
// it at the next game, the popups at their next opening.
//
// Button actions (scene data binds each control to Clicked): 0 close, 10 object size (steps on),
// 11 outlined target, 12 left-handed, 13 less motion, 15 vibration, 16 back to the settings. The switches flip themselves before they report the click.
#include <array>
#include <string>

#include "engine/Object.h"
#include "kit/popup/Popup.h"
#include "kit/ui/LanguageController.h"
#include "kit/ui/SwitchButton.h"

namespace com::tarnwick::varrow::popup {

class ComfortPopup : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr int ACTION_OBJECT_SIZE = 10;
    static constexpr int ACTION_HIGH_CONTRAST = 11;
    static constexpr int ACTION_LEFT_HANDED = 12;
    static constexpr int ACTION_REDUCED_MOTION = 13;
    static constexpr int ACTION_HAPTICS = 15;
    static constexpr int ACTION_BACK = 16;
    // The labels of the three object sizes.
    static constexpr std::array<const char*, 3> OBJECT_SIZE_KEYS{"objectSizeNormal", "objectSizeLarge", "objectSizeLargest"};

    // Scene data.
    engine::Ref<com::tarnwick::plinth::ui::LanguageController> objectSizeText;
    engine::Ref<com::tarnwick::plinth::ui::SwitchButton> highContrast;
    engine::Ref<com::tarnwick::plinth::ui::SwitchButton> leftHanded;
    engine::Ref<com::tarnwick::plinth::ui::SwitchButton> reducedMotion;
    engine::Ref<com::tarnwick::plinth::ui::SwitchButton> haptics;

    // Shows the stored choices (called on every opening); the settings popup's background
    // picture goes back with the player to the settings.
    void Initialize(const std::string& settingsBackground);
    void Clicked(int action) override;

private:
    void ShowSteps();
    std::string background;
};

}  // namespace com::tarnwick::varrow::popup
