/*
 * Turns a pulse into controller rumble: Vibrate asks Controller for a pad, which reuses the open
 * one or searches for another, and two flags keep the log from repeating itself at every pulse.
 */
#include "engine/backend/sdl/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace engine {

SdlHaptics::~SdlHaptics() {
    // The pad is closed before the subsystem it belongs to shuts down.
    if (pad) SDL_GameControllerClose(pad);
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* SdlHaptics::Controller() const {
    if (pad && SDL_GameControllerGetAttached(pad)) return pad;
    if (pad) {
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (!started) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
        started = true;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            pad = c;
            return pad;
        }
        SDL_GameControllerClose(c);
    }
    return nullptr;
}

// Asking is not passive: Controller may start the subsystem and open a pad.
bool SdlHaptics::Available() const { return Controller() != nullptr; }

void SdlHaptics::Vibrate(float strength, int milliseconds) {
    SDL_GameController* c = Controller();
    if (!c) {
        if (!saidNone) Log::Info("SdlHaptics: no game controller that can rumble; nothing vibrates");
        saidNone = true;
        return;
    }
    saidNone = false;
    // Strength is clamped before scaling, so it fits 16 bits: 0.5 gives 32767.
    const auto motor = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    if (SDL_GameControllerRumble(c, motor, motor, static_cast<Uint32>(std::max(1, milliseconds))) != 0 && !saidRefused) {
        Log::Warning(std::string("SdlHaptics: the controller refused to rumble: ") + SDL_GetError());
        saidRefused = true;
    }
}

}  // namespace engine
