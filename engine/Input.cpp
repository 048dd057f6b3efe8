/*
 * Queues injected finger events and turns them into the frame's touch records. The injecting calls
 * change no record; they only append to the queue or edit it, and Sample then applies it from the
 * oldest event. An event that comes too early for its finger's phase goes back to the queue for
 * the next Sample. Readers see the result in current, which stays the same until Sample runs
 * again.
 */
#include "engine/Input.h"

#include <algorithm>
#include <utility>

namespace engine {

void Input::PressFinger(int fingerId, Vec2 position) { queue.push_back({Kind::Press, fingerId, position}); }
void Input::MoveFinger(int fingerId, Vec2 position) { queue.push_back({Kind::Move, fingerId, position}); }
void Input::ReleaseFinger(int fingerId, Vec2 position) { queue.push_back({Kind::Release, fingerId, position}); }

void Input::ReleaseFinger(int fingerId) {
    // The last position: the newest queued one, else the current record.
    Vec2 at{};
    bool found = false;
    for (auto it = queue.rbegin(); it != queue.rend(); ++it)
        if (it->fingerId == fingerId) {
            at = it->position;
            found = true;
            break;
        }
    // With no queued event and no record the release goes out at (0, 0), and Sample drops it
    // because no touch has that id.
    if (!found)
        if (Touch* t = Find(fingerId)) at = t->position;
    ReleaseFinger(fingerId, at);
}

void Input::CancelFinger(int fingerId) { queue.push_back({Kind::Cancel, fingerId, {}}); }

void Input::CancelRelease(int fingerId) {
    // Only the finger's newest queued event counts: after a release followed by a new press, the
    // press is found first and nothing changes.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        if (it->fingerId != fingerId) continue;
        if (it->kind == Kind::Release) it->kind = Kind::Cancel;
        return;
    }
}

void Input::CancelAll() {
    for (const Touch& t : current)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) CancelFinger(t.fingerId);
}

void Input::PressBack() { backQueued = true; }
void Input::PressKey(Key key) { keysQueued.push_back(key); }

void Input::ScrollWheel(Vec2 position, float notches) {
    // Opposite turns cancel out: +1 and -1 before one Sample read as no turn, and wheelPosition
    // keeps its older value.
    wheelQueued += notches;
    wheelQueuedAt = position;
}

bool Input::KeyPressed(Key key) const { return std::find(keysPressed.begin(), keysPressed.end(), key) != keysPressed.end(); }

// The pointers lead into current, so they are good only until the next Sample, which erases, adds
// and sorts records.
std::vector<const Touch*> Input::ActiveTouches() const {
    std::vector<const Touch*> out;
    for (const Touch& t : current)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) out.push_back(&t);
    return out;
}

bool Input::IsFingerDown(int fingerId) const {
    return std::any_of(current.begin(), current.end(), [&](const Touch& t) {
        return t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
}

Touch* Input::Find(int fingerId) {
    for (Touch& t : current)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::Sample() {
    backPressed = backQueued;
    backQueued = false;
    // The exchange empties the queue, so a key press is reported for exactly one frame.
    keysPressed = std::exchange(keysQueued, {});
    wheelNotches = std::exchange(wheelQueued, 0.0f);
    if (wheelNotches != 0) wheelPosition = wheelQueuedAt;

    // Fingers that ended last frame are gone now; the rest are stationary until an event moves them.
    std::erase_if(current, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : current) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    std::vector<int> changed;  // fingers whose phase changed this frame (began/ended/cancelled)
    std::vector<int> moved;    // fingers that moved this frame
    std::deque<Pending> later;
    while (!queue.empty()) {
        Pending e = queue.front();
        queue.pop_front();
        // A release right after a move waits a frame, so readers see the Moved phase (a tap's
        // travel is measured from it) before Ended.
        const bool blocked = std::find(changed.begin(), changed.end(), e.fingerId) != changed.end() ||
                             (e.kind == Kind::Release && std::find(moved.begin(), moved.end(), e.fingerId) != moved.end());
        // Press, move and release queued together take three frames: Began, then Moved because the
        // press blocked the move, then Ended because the move blocked the release.
        if (blocked) {
            later.push_back(e);
            continue;
        }
        Touch* t = Find(e.fingerId);
        switch (e.kind) {
            case Kind::Press:
                if (t) break;  // already down: ignore the repeat
                current.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
                changed.push_back(e.fingerId);
                break;
            case Kind::Move:
                if (!t) break;
                // Several moves in one frame add up: from x 10 to 13 to 18 gives a delta of 3 + 5
                // = 8.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase == TouchPhase::Stationary && t->deltaPosition.SqrLength() > 0) t->phase = TouchPhase::Moved;
                // Noted even when the distance was zero, so a release behind such a move waits a
                // frame as well.
                moved.push_back(e.fingerId);
                break;
            case Kind::Release:
                if (!t) break;
                // The lift may be somewhere other than the last move, so that last stretch counts
                // in the delta too.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
                changed.push_back(e.fingerId);
                break;
            case Kind::Cancel:
                if (!t) break;
                // The position stays as it was, since a cancel event carries none.
                t->phase = TouchPhase::Canceled;
                changed.push_back(e.fingerId);
                break;
        }
    }
    // Deferred events come before whatever is injected next, so they are the first that the next
    // Sample looks at.
    queue = std::move(later);
    std::stable_sort(current.begin(), current.end(), [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

}  // namespace engine
