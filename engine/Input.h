#pragma once
// Touch input. Backends, tests and the autoplay player inject finger events; the engine samples
// them once at the start of each frame into touch records that stay fixed for that frame.
// Positions are screen pixels from the bottom left. The mouse's left button is finger 0.
#include <deque>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// Keys the game reads besides the back button (a keyboard's + and -, on the main row or the pad).
enum class Key { Plus, Minus };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, bottom-left origin
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // --- injection: queued, applied by the next Sample ---------------------------------------
    void PressFinger(int fingerId, Vec2 position);
    void MoveFinger(int fingerId, Vec2 position);
    void ReleaseFinger(int fingerId, Vec2 position);
    void ReleaseFinger(int fingerId);  // at its last position
    void CancelFinger(int fingerId);
    // The finger was taken over after its release was queued (the system reported the takeover
    // as a lift first): a release not yet sampled becomes a cancel, so it never taps. Nothing
    // when no release of it is waiting.
    void CancelRelease(int fingerId);
    void CancelAll();  // e.g. the window lost focus
    void PressBack();  // the phone's back button / Escape
    void PressKey(Key key);
    // The mouse wheel turned by `notches` (positive: away from the user) with the pointer at
    // position. Turns queued before one sample add up.
    void ScrollWheel(Vec2 position, float notches);

    // --- reading: the records of the current frame, first finger first ----------------------
    int TouchCount() const { return static_cast<int>(current.size()); }
    const Touch& GetTouch(int index) const { return current.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& Touches() const { return current; }
    bool BackPressed() const { return backPressed; }
    bool KeyPressed(Key key) const;                      // pressed since the previous frame
    float WheelNotches() const { return wheelNotches; }  // turned since the previous frame
    Vec2 WheelPosition() const { return wheelPosition; }  // the pointer at the last turn
    // Fingers that are down this frame (not ended or cancelled), first finger first.
    std::vector<const Touch*> ActiveTouches() const;
    bool IsFingerDown(int fingerId) const;

    // Screen pixels per point (a window point on a desktop, a CSS pixel in a web page; 1 by
    // default). How far a finger travels is judged in points, so a tap and a drag feel the same on
    // every screen density. Set by the backend whenever the window's scale may have changed.
    float PixelsPerPoint() const { return pixelsPerPoint; }
    void SetPixelsPerPoint(float scale) { pixelsPerPoint = scale > 0 ? scale : 1; }

    // Called by the engine at the start of a frame. A finger changes phase at most once per frame:
    // a press and a release queued in one frame are seen as Began, then Ended on the next frame.
    void Sample();

private:
    enum class Kind { Press, Move, Release, Cancel };
    struct Pending {
        Kind kind;
        int fingerId;
        Vec2 position;
    };
    Touch* Find(int fingerId);

    std::deque<Pending> queue;
    std::vector<Touch> current;
    bool backQueued = false;
    bool backPressed = false;
    std::vector<Key> keysQueued, keysPressed;
    float wheelQueued = 0, wheelNotches = 0;
    Vec2 wheelQueuedAt, wheelPosition;
    float pixelsPerPoint = 1;
};

}  // namespace engine
