#pragma once
// The player's comfort choices from the "vision and hands" page: the one place they are read and
// written. Every user (the camera, the HUD, the popups, the feedback) asks this class, never the
// store's keys. Each choice is applied and stored at once, like the other settings; an on/off
// choice is stored as 1 or 0 and is on only when the stored value is exactly 1, the object size
// as 0, 1 or 2 (anything else reads as 0, with one line naming the key and the value).
#include <string>

namespace engine {
class Prefs;
}

namespace com::tarnwick::varrow::config {

class ComfortSettings {
public:
    static constexpr const char* OBJECT_SIZE_KEY = "comfortObjectSize";      // 0 normal, 1 large, 2 largest
    static constexpr const char* HIGH_CONTRAST_KEY = "comfortHighContrast";  // 1: outlined target
    static constexpr const char* LEFT_HANDED_KEY = "comfortLeftHanded";      // 1: HUD mirrored
    static constexpr const char* REDUCED_MOTION_KEY = "comfortReducedMotion";  // 1: no swing, no bounce
    static constexpr const char* HAPTICS_KEY = "comfortHaptics";             // 1 (the default): vibrate
    static constexpr int LEVELS = 3;  // the steps of object size

    // The smallest side an object's picture may show on screen, reference pixels (the HUD's 1080
    // x 1920 units) per object-size step; step 0 asks nothing beyond the scene's own view.
    static constexpr float MIN_OBJECT_PIXELS[LEVELS] = {0, 150, 190};

    explicit ComfortSettings(engine::Prefs& prefs);

    int ObjectSize() const { return objectSize; }
    bool HighContrast() const { return highContrast; }
    bool LeftHanded() const { return leftHanded; }
    bool ReducedMotion() const { return reducedMotion; }
    float MinObjectPixels() const { return MIN_OBJECT_PIXELS[objectSize]; }
    bool Haptics() const { return haptics; }

    // Each stores its value at once (a step outside 0..2 is refused with std::invalid_argument).
    void SetObjectSize(int step);
    void SetHighContrast(bool on);
    void SetLeftHanded(bool on);
    void SetReducedMotion(bool on);
    void SetHaptics(bool on);

private:
    int ReadStep(const char* key) const;
    void WriteStep(const char* key, int step, int& field);
    void WriteSwitch(const char* key, bool on, bool& field);

    engine::Prefs& prefs;
    int objectSize = 0;
    bool highContrast = false;
    bool leftHanded = false;
    bool reducedMotion = false;
    bool haptics = true;
};

}  // namespace com::tarnwick::varrow::config
