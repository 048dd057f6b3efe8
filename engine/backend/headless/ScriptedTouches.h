#pragma once
// Finger events on a timetable, fed into the engine's input the way a backend feeds real touches.
// Used by tests and the autoplay player:
//
//   ScriptedTouches touches(engine);
//   touches.Tap(touches.NextFrame(), {270, 480});
//   touches.Drag(touches.NextFrame() + 5, {100, 100}, {300, 100}, 10);
//   while (!touches.Done()) touches.Step(1.0f / 60);
//
// Frames are engine frame numbers: the value of engine.time.frameCount during the frame whose
// input sample sees the event. Positions are screen pixels from the bottom left. The input
// itself keeps a finger to one phase change a frame, so events that crowd one frame are seen
// over the next frames, in order.
#include <cstddef>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;

class ScriptedTouches {
public:
    // engine: not owned, must outlive this.
    explicit ScriptedTouches(Engine& engine);

    // The number of the frame the next Tick runs.
    int NextFrame() const;

    void Press(int frame, Vec2 position, int finger = 0);
    void Move(int frame, Vec2 position, int finger = 0);
    void Release(int frame, Vec2 position, int finger = 0);
    void Cancel(int frame, int finger = 0);
    // Press at frame, release at the same place on the frame after.
    void Tap(int frame, Vec2 position, int finger = 0);
    // Press at the first point at frame, one move per point every framesPerPoint frames (at
    // least 1), and release at the last point one step after the last move. Nothing for an
    // empty path.
    void DragPath(int frame, const std::vector<Vec2>& path, int framesPerPoint = 1, int finger = 0);
    // A straight drag from `from` to `to` in `steps` equal moves, one a frame.
    void Drag(int frame, Vec2 from, Vec2 to, int steps, int finger = 0);

    // Hands every event due by the next frame to the engine's input. Call before each Tick.
    void Pump();
    // Pump, then engine.Tick(dt).
    void Step(float dt);

    bool Done() const { return events.empty(); }
    size_t Pending() const { return events.size(); }
    void Clear() { events.clear(); }

private:
    enum class Kind { Press, Move, Release, Cancel };
    struct Event {
        int frame;
        Kind kind;
        int finger;
        Vec2 position;
        size_t order;  // keeps events of one frame in the order they were added
    };
    void Add(int frame, Kind kind, int finger, Vec2 position);

    Engine& engine;
    std::vector<Event> events;  // sorted by (frame, order)
    size_t added = 0;
};

}  // namespace engine
