/*
 * Stores vibration requests in a list, limited to playable values.
 */
#include "engine/backend/headless/HeadlessHaptics.h"

#include <algorithm>

namespace engine {

void HeadlessHaptics::Vibrate(float strength, int milliseconds) {
    if (!available) return;
    // A request of 1.5 for 0 ms is kept as 1.0 for 1 ms.
    pulses.push_back({std::clamp(strength, 0.0f, 1.0f), std::max(1, milliseconds)});
}

}  // namespace engine
