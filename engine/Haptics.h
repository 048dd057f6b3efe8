#pragma once
// What the engine asks of a vibration backend: a game controller's rumble through SDL on the
// desktop, the Vibration API in the page, a recorder when headless. A backend without a device
// does nothing (Available() false) and says so once in the log. Main thread only.
#include <vector>

namespace engine {

class Haptics {
public:
    virtual ~Haptics() = default;
    // One pulse: strength 0..1 (clamped), milliseconds (at least 1). A pulse replaces one still
    // running.
    virtual void Vibrate(float strength, int milliseconds) = 0;
    // True when a device that can vibrate is there now.
    virtual bool Available() const = 0;
};

}  // namespace engine
