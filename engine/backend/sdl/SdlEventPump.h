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
// - SDL 2 reports a touch the system took over (a page's touchcancel, an edge swipe) as an
//   ordinary lift. A host that knows better pushes TouchCancelEvent() for the finger (its SDL
//   finger id in user.code), before or after SDL's lift in the same batch of events: the finger
//   is cancelled, never released, and the lift that follows is ignored.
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

    // The SDL event type of a cancelled touch (registered with SDL at the first call), and a
    // push of one for the SDL finger id (false when SDL's queue refused it).
    static uint32_t TouchCancelEvent();
    static bool PushTouchCancel(int32_t sdlFinger);

    // True while the window is minimised or the app is in the background (nothing to draw).
    bool Hidden() const { return minimised || background; }

private:
    Vec2 FromWindowPoints(Engine& engine, float x, float y) const;
    Vec2 FromNormalised(Engine& engine, float x, float y) const;
    void CancelFingers(Engine& engine);
    void UpdatePause(Engine& engine);
    int FingerIndex(int64_t sdlFinger, bool allocate);

    SDL_Window* window;
    bool mouseDown = false;
    std::map<int64_t, int> fingers;  // SDL finger id -> engine finger id
    std::map<int64_t, int> lifted;   // fingers lifted since the last Poll began, their engine ids
    void CancelTouch(int64_t sdlFinger, Engine& engine);
    bool focusLost = false;
    bool minimised = false;
    bool background = false;
};

}  // namespace engine
