#pragma once
// A player's mouse, keys and window as the desktop backend sees them: SDL's own event records
// handed to the SDL backend's event pump, which turns them into the engine's input calls. An e2e
// test that drives the game through this goes the whole way a real click, key or focus change
// goes (the pump's mapping rules included), on the headless engine.
#include <SDL.h>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/backend/sdl/SdlEventPump.h"

namespace varrow_e2e {

class SdlInput {
public:
    explicit SdlInput(engine::Engine& engine) : engine(engine) {}

    // Positions are engine pixels from the bottom left; the pump flips them back from the
    // window's top-left points (no window: one point a pixel).
    void MouseDown(engine::Vec2 at) { Send(Button(SDL_MOUSEBUTTONDOWN, at)); }
    void MouseMove(engine::Vec2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = X(at);
        e.motion.y = Y(at);
        e.motion.state = SDL_BUTTON_LMASK;
        Send(e);
    }
    void MouseUp(engine::Vec2 at) { Send(Button(SDL_MOUSEBUTTONUP, at)); }
    // Escape, the desktop's back key.
    void Escape() { Key(SDLK_ESCAPE); }
    void Key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.state = SDL_PRESSED;
        Send(e);
    }
    // A touchscreen finger (SDL finger id), at engine pixels; the pump takes SDL's normalised
    // coordinates from the top left.
    void FingerDown(SDL_FingerID id, engine::Vec2 at) { Send(Finger(SDL_FINGERDOWN, id, at)); }
    void FingerUp(SDL_FingerID id, engine::Vec2 at) { Send(Finger(SDL_FINGERUP, id, at)); }
    // The host's word that the system took the finger over (a page's touchcancel).
    void FingerCancelled(SDL_FingerID id) {
        SDL_Event e{};
        e.type = engine::SdlEventPump::TouchCancelEvent();
        e.user.code = static_cast<Sint32>(id);
        Send(e);
    }
    void FocusLost() { Window(SDL_WINDOWEVENT_FOCUS_LOST); }
    void FocusGained() { Window(SDL_WINDOWEVENT_FOCUS_GAINED); }
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Send(e);
    }
    void Send(const SDL_Event& e) {
        engine::SdlEventPump::Result r;
        pump.Handle(e, engine, r);
        quit = quit || r.quit;
    }

    bool quit = false;  // the pump reported the window closed
    engine::SdlEventPump pump{nullptr};

private:
    int X(engine::Vec2 at) const { return static_cast<int>(at.x + 0.5f); }
    int Y(engine::Vec2 at) const { return static_cast<int>(static_cast<float>(engine.ScreenHeight()) - at.y + 0.5f); }
    SDL_Event Finger(Uint32 type, SDL_FingerID id, engine::Vec2 at) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / static_cast<float>(engine.ScreenWidth());
        e.tfinger.y = 1.0f - at.y / static_cast<float>(engine.ScreenHeight());
        return e;
    }
    SDL_Event Button(Uint32 type, engine::Vec2 at) const {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = X(at);
        e.button.y = Y(at);
        return e;
    }

    engine::Engine& engine;
};

}  // namespace varrow_e2e
