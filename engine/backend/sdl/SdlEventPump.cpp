/*
 * Drains SDL's event queue and turns the events into calls on the engine's Input, pause changes,
 * and flags in the Result that the caller acts on. Mouse and touch share one set of finger
 * indices: mouseDown claims index 0, the fingers map holds the touches' indices, and neither takes
 * an index the other has. Moves and releases count only after a press was recorded there. A
 * cancelled touch travels through the same queue as a registered event, and is matched against
 * fingers still down or lifted during the current Poll.
 */
#include "engine/backend/sdl/SdlEventPump.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"

namespace engine {

uint32_t SdlEventPump::TouchCancelEvent() {
    // The static makes SDL hand out one event type for the whole run, so the pushing side and
    // Handle compare the same number.
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

bool SdlEventPump::PushTouchCancel(int32_t sdlFinger) {
    const uint32_t type = TouchCancelEvent();
    // SDL_RegisterEvents gives this value when no user event types are left.
    if (type == static_cast<uint32_t>(-1)) return false;
    SDL_Event e{};
    e.type = type;
    e.user.code = sdlFinger;
    return SDL_PushEvent(&e) == 1;
}

void SdlEventPump::CancelTouch(int64_t sdlFinger, Engine& engine) {
    // A finger still held is forgotten here, so SDL's later lift finds no index for it and
    // releases nothing.
    if (auto it = fingers.find(sdlFinger); it != fingers.end()) {
        engine.input().CancelFinger(it->second);
        fingers.erase(it);
        return;
    }
    // SDL's lift came first: the release it queued becomes the cancel.
    if (auto it = lifted.find(sdlFinger); it != lifted.end()) {
        engine.input().CancelRelease(it->second);
        lifted.erase(it);
    }
}

SdlEventPump::Result SdlEventPump::Poll(Engine& engine) {
    Result result;
    // Emptied at the start of each batch, so a cancel can only reach a lift from the same batch
    // and not an older touch with the same id.
    lifted.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, engine, result);
    return result;
}

Vec2 SdlEventPump::FromWindowPoints(Engine& engine, float x, float y) const {
    // Starting from the screen size makes the scale 1 when there is no window.
    int w = engine.ScreenWidth(), h = engine.ScreenHeight();
    if (window) SDL_GetWindowSize(window, &w, &h);
    // With an 800 x 600 window and a 1600 x 1200 screen both scales are 2, so the point (100, 50)
    // becomes (200, 1100). A zero window size falls back to 1 instead of dividing by zero.
    const float sx = w > 0 ? float(engine.ScreenWidth()) / float(w) : 1.0f;
    const float sy = h > 0 ? float(engine.ScreenHeight()) / float(h) : 1.0f;
    return {x * sx, float(engine.ScreenHeight()) - y * sy};
}

Vec2 SdlEventPump::FromNormalised(Engine& engine, float x, float y) const {
    return {x * float(engine.ScreenWidth()), (1.0f - y) * float(engine.ScreenHeight())};
}

int SdlEventPump::FingerIndex(int64_t sdlFinger, bool allocate) {
    if (auto it = fingers.find(sdlFinger); it != fingers.end()) return it->second;
    if (!allocate) return -1;
    // Tries indices upwards until one is free: with the mouse down and touches on 1 and 3, it
    // returns 2. The loop ends because only finitely many indices are taken.
    for (int index = 0;; ++index) {
        bool used = index == 0 && mouseDown;
        for (const auto& [id, i] : fingers) used = used || i == index;
        if (!used) {
            fingers[sdlFinger] = index;
            return index;
        }
    }
}

void SdlEventPump::CancelFingers(Engine& engine) {
    Input& input = engine.input();
    // The held indices are read from mouseDown and fingers, so both are cleared only after the
    // cancels. Once they are cleared, a late button-up or finger lift is ignored.
    if (mouseDown) input.CancelFinger(0);
    for (const auto& [id, index] : fingers) input.CancelFinger(index);
    input.CancelAll();
    mouseDown = false;
    fingers.clear();
}

// Any one reason keeps the engine paused: regaining focus while still minimised does not resume
// it.
void SdlEventPump::UpdatePause(Engine& engine) { engine.SetPaused(focusLost || minimised || background); }

void SdlEventPump::Handle(const SDL_Event& e, Engine& engine, Result& result) {
    Input& input = engine.input();
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            result.quit = true;
            break;

        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; they are skipped
            // because the finger events already handle them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown) break;
            // A touch already holding index 0 keeps it; this click is dropped.
            if (std::any_of(fingers.begin(), fingers.end(), [](const auto& f) { return f.second == 0; })) break;
            mouseDown = true;
            input.PressFinger(0, FromWindowPoints(engine, float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            input.MoveFinger(0, FromWindowPoints(engine, float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
            mouseDown = false;
            input.ReleaseFinger(0, FromWindowPoints(engine, float(e.button.x), float(e.button.y)));
            break;

        case SDL_FINGERDOWN: {
            // The reverse case, a mouse reported as a touch, is skipped too, as is a second down
            // for a finger already held.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingers.count(e.tfinger.fingerId)) break;
            const int index = FingerIndex(e.tfinger.fingerId, true);
            input.PressFinger(index, FromNormalised(engine, e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const int index = FingerIndex(e.tfinger.fingerId, false);
            if (index >= 0) input.MoveFinger(index, FromNormalised(engine, e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const int index = FingerIndex(e.tfinger.fingerId, false);
            if (index < 0) break;
            // The index is free for the next touch at once, but stays in lifted so that a cancel
            // later in this batch can still find the release.
            fingers.erase(e.tfinger.fingerId);
            lifted[e.tfinger.fingerId] = index;
            input.ReleaseFinger(index, FromNormalised(engine, e.tfinger.x, e.tfinger.y));
            break;
        }

        case SDL_KEYDOWN:
            // Holding a key down counts as one press.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK ||
                e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                input.PressBack();
            else if (e.key.keysym.sym == SDLK_F12)
                result.screenshot = true;
            else if (e.key.keysym.sym == SDLK_PLUS || e.key.keysym.sym == SDLK_EQUALS || e.key.keysym.sym == SDLK_KP_PLUS)
                input.PressKey(Key::Plus);
            else if (e.key.keysym.sym == SDLK_MINUS || e.key.keysym.sym == SDLK_KP_MINUS)
                input.PressKey(Key::Minus);
            break;

        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            // SDL negates the amount when the system scrolls in the flipped direction; undoing
            // that keeps positive away from the user, so a flipped -1.5 becomes 1.5.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) break;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            input.ScrollWheel(FromWindowPoints(engine, float(x), float(y)), notches);
            break;
        }

        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    CancelFingers(engine);
                    focusLost = true;
                    UpdatePause(engine);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focusLost = false;
                    UpdatePause(engine);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    CancelFingers(engine);
                    minimised = true;
                    UpdatePause(engine);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised = false;
                    UpdatePause(engine);
                    result.redraw = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    result.redraw = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    result.resized = true;
                    result.redraw = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    result.quit = true;
                    break;
                default:
                    break;
            }
            break;

        case SDL_APP_WILLENTERBACKGROUND:
        // Both events may arrive for one switch; the second leaves the same state as the first.
        case SDL_APP_DIDENTERBACKGROUND:
            CancelFingers(engine);
            background = true;
            UpdatePause(engine);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            UpdatePause(engine);
            result.redraw = true;
            break;
        default:
            // The type is only known at run time, so it cannot be a case label.
            if (e.type == TouchCancelEvent()) CancelTouch(e.user.code, engine);
            break;
    }
}

}  // namespace engine
