#pragma once
// Work handed off the main thread: file reads and decodes that a frame should not wait for.
//
// Where the platform has threads (desktops, phones) Run starts the work on its own thread. Where
// it has none (a browser page without shared memory) the backend turns threads off once at start
// and Run does the work inline, at the call; either way the caller gets a future that becomes
// ready, so the code above never asks which platform it is on.
#include <exception>
#include <future>
#include <type_traits>
#include <utility>

namespace engine::OffThread {

// True unless the backend said the platform has no threads.
bool Threaded();
// Called once by a backend before anything starts work.
void SetThreaded(bool threaded);

// Runs f on a thread of its own (or inline); an exception it throws is in the future.
template <class F>
auto Run(F&& f) -> std::shared_future<std::invoke_result_t<std::decay_t<F>>> {
    using R = std::invoke_result_t<std::decay_t<F>>;
    if (Threaded()) return std::async(std::launch::async, std::forward<F>(f)).share();
    std::promise<R> promise;
    try {
        if constexpr (std::is_void_v<R>) {
            f();
            promise.set_value();
        } else {
            promise.set_value(f());
        }
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
    return promise.get_future().share();
}

}  // namespace engine::OffThread
