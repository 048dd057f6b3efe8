/*
 * Loads the player's comfort choices from the preference store once, at construction, and answers
 * from the copies in its fields. The setters write the store first and the field after it, so both
 * agree; a value that other code puts into the store goes unseen until a new object is built.
 */
#include "game/config/ComfortSettings.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/Prefs.h"

namespace com::tarnwick::varrow::config {

ComfortSettings::ComfortSettings(engine::Prefs& p) : prefs(p) {
    objectSize = ReadStep(OBJECT_SIZE_KEY);
    highContrast = prefs.GetInt(HIGH_CONTRAST_KEY, 0) == 1;
    leftHanded = prefs.GetInt(LEFT_HANDED_KEY, 0) == 1;
    reducedMotion = prefs.GetInt(REDUCED_MOTION_KEY, 0) == 1;
    haptics = prefs.GetInt(HAPTICS_KEY, 1) == 1;
}

// MinObjectPixels uses the step as an array index, so a stored 7 must become 0 here. The store
// itself keeps the 7 until a step is set.
int ComfortSettings::ReadStep(const char* key) const {
    const int value = prefs.GetInt(key, 0);
    if (value >= 0 && value < LEVELS) return value;
    engine::Log::Warning(std::string("ComfortSettings: ") + key + " holds " + std::to_string(value) +
                         " (allowed 0, 1 or 2); reading it as 0");
    return 0;
}

// The range check precedes both writes, so a refused step changes neither store nor field.
void ComfortSettings::WriteStep(const char* key, int step, int& field) {
    if (step < 0 || step >= LEVELS)
        throw std::invalid_argument(std::string(key) + " must be 0, 1 or 2, not " + std::to_string(step));
    prefs.SetInt(key, step);
    field = step;
}

void ComfortSettings::WriteSwitch(const char* key, bool on, bool& field) {
    prefs.SetInt(key, on ? 1 : 0);
    field = on;
}

void ComfortSettings::SetObjectSize(int step) { WriteStep(OBJECT_SIZE_KEY, step, objectSize); }
void ComfortSettings::SetHighContrast(bool on) { WriteSwitch(HIGH_CONTRAST_KEY, on, highContrast); }
void ComfortSettings::SetLeftHanded(bool on) { WriteSwitch(LEFT_HANDED_KEY, on, leftHanded); }
void ComfortSettings::SetReducedMotion(bool on) { WriteSwitch(REDUCED_MOTION_KEY, on, reducedMotion); }
void ComfortSettings::SetHaptics(bool on) { WriteSwitch(HAPTICS_KEY, on, haptics); }

}  // namespace com::tarnwick::varrow::config
