#include "engine/Task.h"

#include "engine/Engine.h"

namespace engine {

void Task::ResumeHandle(Handle h) {
    if (!h || h.done()) return;
    h.promise().ready = nullptr;
    h.resume();
    if (auto error = h.promise().error) {
        h.promise().error = nullptr;
        std::rethrow_exception(error);
    }
}

void NextFrame::await_suspend(Task::Handle h) const {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        h.promise().ready = nullptr;
        return;
    }
    // A task started in a Start or Update hook is stepped later in the same frame: it must not
    // count that step as the next frame.
    const int frame = e->time.frameCount;
    h.promise().ready = [e, frame] { return e->time.frameCount > frame; };
}

void Seconds::await_suspend(Task::Handle h) const {
    Engine& e = Engine::Current();
    const float deadline = e.time.time + seconds;
    h.promise().ready = [&e, deadline] { return e.time.time >= deadline; };
}

void RealSeconds::await_suspend(Task::Handle h) const {
    Engine& e = Engine::Current();
    const float deadline = e.time.unscaledTime + seconds;
    h.promise().ready = [&e, deadline] { return e.time.unscaledTime >= deadline; };
}

void FixedStep::await_suspend(Task::Handle h) const {
    Engine& e = Engine::Current();
    const int frame = e.time.frameCount;
    const float deadline = e.time.time + e.time.fixedDeltaTime;
    h.promise().ready = [&e, frame, deadline] { return e.time.frameCount > frame && e.time.time >= deadline; };
}

}  // namespace engine
