#pragma once
// The headless vibration backend: records every pulse, so a test can check what a player would
// have felt. Available() says what the test asked for (a device by default).
#include <vector>

#include "engine/Haptics.h"

namespace engine {

class HeadlessHaptics : public Haptics {
public:
    struct Pulse {
        float strength;
        int milliseconds;
    };

    void Vibrate(float strength, int milliseconds) override;
    bool Available() const override { return available; }

    bool available = true;      // false: pulses are refused, as on a device with no motor
    std::vector<Pulse> pulses;  // every pulse felt, in order
};

}  // namespace engine
