/*
 * Breaks scripted gestures down into single finger events, kept in one list ordered by frame and
 * then by insertion. Every gesture ends up in Add; Pump hands the due front of that list to the
 * input, and Step pumps before it ticks, so the coming frame can see those events.
 */
#include "engine/backend/headless/ScriptedTouches.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"

namespace engine {

ScriptedTouches::ScriptedTouches(Engine& e) : engine(e) {}

int ScriptedTouches::NextFrame() const { return engine.time.frameCount + 1; }

void ScriptedTouches::Press(int frame, Vec2 position, int finger) { Add(frame, Kind::Press, finger, position); }
void ScriptedTouches::Move(int frame, Vec2 position, int finger) { Add(frame, Kind::Move, finger, position); }
void ScriptedTouches::Release(int frame, Vec2 position, int finger) { Add(frame, Kind::Release, finger, position); }
void ScriptedTouches::Cancel(int frame, int finger) { Add(frame, Kind::Cancel, finger, {}); }

void ScriptedTouches::Tap(int frame, Vec2 position, int finger) {
    Press(frame, position, finger);
    Release(frame + 1, position, finger);
}

void ScriptedTouches::DragPath(int frame, const std::vector<Vec2>& path, int framesPerPoint, int finger) {
    if (path.empty()) return;
    const int step = std::max(1, framesPerPoint);
    Press(frame, path.front(), finger);
    int at = frame;
    for (size_t i = 1; i < path.size(); ++i) {
        at += step;
        Move(at, path[i], finger);
    }
    // A path of one point skips the loop and becomes a press and a release one step apart.
    Release(at + step, path.back(), finger);
}

void ScriptedTouches::Drag(int frame, Vec2 from, Vec2 to, int steps, int finger) {
    steps = std::max(1, steps);
    std::vector<Vec2> path;
    path.reserve(static_cast<size_t>(steps) + 1);
    // Both ends are included: x from 100 to 300 in 10 steps gives 11 points 20 apart, pressed at
    // frame f, moved over f+1 to f+10 and released at f+11.
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        path.push_back({Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)});
    }
    DragPath(frame, path, 1, finger);
}

void ScriptedTouches::Add(int frame, Kind kind, int finger, Vec2 position) {
    const Event e{frame, kind, finger, position, added++};
    // The new event has the highest order, so it lands behind those of its own frame: adding 5 to
    // frames 5, 5, 8 inserts at index 2.
    const auto at = std::upper_bound(events.begin(), events.end(), e, [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });
    events.insert(at, e);
}

void ScriptedTouches::Pump() {
    const int due = NextFrame();
    Input& input = engine.input();
    size_t n = 0;
    // Events scheduled for a frame already past are still delivered, in list order.
    for (; n < events.size() && events[n].frame <= due; ++n) {
        const Event& e = events[n];
        switch (e.kind) {
            case Kind::Press: input.PressFinger(e.finger, e.position); break;
            case Kind::Move: input.MoveFinger(e.finger, e.position); break;
            case Kind::Release: input.ReleaseFinger(e.finger, e.position); break;
            case Kind::Cancel: input.CancelFinger(e.finger); break;
        }
    }
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(n));
}

void ScriptedTouches::Step(float dt) {
    Pump();
    engine.Tick(dt);
}

}  // namespace engine
