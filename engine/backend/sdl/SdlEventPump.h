#pragma once
// Turns SDL events into the engine's input and lifecycle calls.
//
// - Mouse: the left button is finger 0 (down = press, motion while held = move, up = release).
// - Touch: SDL fingers get the smallest free finger index (0 first, so a phone's first finger is
//   finger 0 like the mouse); positions are the normalised coordinates times the screen size.
// - Positions are engine pixels from the bottom left: window points are scaled to the drawable
//   size (high-DPI) and y is flipped.
// - Escape and the phone's back key press the back button; + (also = and the pad's +) and -
//   press Key::Plus and Key::Minus.
// - The mouse wheel turns by its (precise) notches, positive away from the user, at the pointer.
// - Focus loss cancels every finger. Focus loss, minimising and the phone's background events
//   pause the engine; regaining focus / restoring / the foreground resume it.
#include <cstdint>
#include <map>

union SDL_Event;
struct SDL_Window;

namespace engine {

class Engine;
struct Vec2;

class SdlEventPump {
public:
    // What the caller of Poll has to act on.
    struct Result {
        bool quit = false;        // the window was closed or the app is terminating
        bool screenshot = false;  // F12
        bool redraw = false;      // the window was exposed or resized
        bool resized = false;     // the drawable size may have changed
    };

    // window may be nullptr (then window points are taken to be engine pixels).
    explicit SdlEventPump(SDL_Window* window) : window(window) {}

    // Handles every queued event.
    Result Poll(Engine& engine);
    // Handles one event, adding its consequences to result.
    void Handle(const SDL_Event& event, Engine& engine, Result& result);

    // Queues a cancel for SDL finger sdlFinger, handled in order with SDL's own events: the
    // finger is cancelled (never a lift that could tap) and SDL's lift for it that follows is
    // ignored. For a platform whose SDL reports a taken-over touch as a lift (a browser's
    // touchcancel).
    static void PushFingerCancel(int64_t sdlFinger);

    // True while the window is minimised or the app is in the background (nothing to draw).
    bool Hidden() const { return minimised || background; }

private:
    Vec2 FromWindowPoints(Engine& engine, float x, float y) const;
    Vec2 FromNormalised(Engine& engine, float x, float y) const;
    void CancelFingers(Engine& engine);
    void UpdatePause(Engine& engine);
    int FingerIndex(int64_t sdlFinger, bool allocate);
    static uint32_t FingerCancelEvent();  // the SDL event type PushFingerCancel pushes

    SDL_Window* window;
    bool mouseDown = false;
    std::map<int64_t, int> fingers;  // SDL finger id -> engine finger id
    bool focusLost = false;
    bool minimised = false;
    bool background = false;
};

}  // namespace engine
