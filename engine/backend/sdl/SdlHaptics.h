#pragma once
// Vibration through a game controller's rumble (SDL's GameController API). The controller
// subsystem starts at the first pulse, so a run that never vibrates never opens it; the first
// attached controller that can rumble is used, and one that is unplugged is let go and looked
// for again at the next pulse. With none there, a pulse does nothing and one line says so, once.
#include "engine/Haptics.h"

struct _SDL_GameController;

namespace engine {

class SdlHaptics : public Haptics {
public:
    SdlHaptics() = default;
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Vibrate(float strength, int milliseconds) override;
    bool Available() const override;

private:
    _SDL_GameController* Controller() const;

    mutable _SDL_GameController* pad = nullptr;
    mutable bool started = false;
    bool saidNone = false;
    bool saidRefused = false;
};

}  // namespace engine
