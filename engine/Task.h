#pragma once
// Resumable per-frame tasks: C++20 coroutines owned by a component and stepped by the engine
// after the frame's Update hooks.
//
//   Task Blink() {
//       co_await Seconds{0.5f};          // game time
//       co_await NextFrame{};
//       co_await Until{[&] { return done; }};
//   }
//   StartTask(Blink());
//
// With GCC 12, a co_await expression must not create temporaries that own something (a lambda
// capturing a Ref or a shared_ptr, a std::string): the compiler may destroy them twice. Build
// such a wait as a named variable first:
//
//   Until closed{[animator] { return animator->IsInState("Closed"); }};
//   co_await closed;
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Task {
public:
    struct promise_type {
        std::function<bool()> ready;  // the current wait; empty means "resume next step"
        std::exception_ptr error;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle(h) {}
    Task(Task&& o) noexcept : handle(std::exchange(o.handle, nullptr)) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }
    // True when the task's current wait is over.
    bool Ready() const { return handle && (!handle.promise().ready || handle.promise().ready()); }
    // Runs the task up to its next wait; rethrows what escaped the task's body.
    void Resume() { ResumeHandle(handle); }
    // The same on a bare handle: safe while the Task object itself moves (a task that starts
    // another task may grow the list that holds it).
    static void ResumeHandle(Handle h);
    Handle RawHandle() const { return handle; }

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = nullptr;
    }
    Handle handle;
};

// Base of the waits: records the condition in the waiting task's promise.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

// Resumes at the next frame's task step (also when the wait began inside a frame, before that
// frame's task step).
struct NextFrame : WaitBase {
    void await_suspend(Task::Handle h) const;
};

// Resumes once this many seconds of game time (scaled) have passed.
struct Seconds : WaitBase {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    void await_suspend(Task::Handle h) const;
};

// Resumes once this many real seconds (unscaled) have passed.
struct RealSeconds : WaitBase {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
    void await_suspend(Task::Handle h) const;
};

// Resumes after the next fixed step (the engine's fixedDeltaTime of game time has passed, or at
// least one frame).
struct FixedStep : WaitBase {
    void await_suspend(Task::Handle h) const;
};

// Resumes on the first task step at which the predicate holds.
struct Until : WaitBase {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Task::Handle h) const { h.promise().ready = predicate; }
};

}  // namespace engine
