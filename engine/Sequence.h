#pragma once
// A lazily evaluated sequence written as a coroutine: each `co_yield` hands one value to the
// caller, and the body runs only as far as the caller asks.
//
//   Sequence<int> Count() { for (int i = 0;; ++i) co_yield i; }
//   for (int v : Count()) if (v > 3) break;
//
// It is an input range: one pass. Asking for a second pass (Reset) is not supported.
#include <coroutine>
#include <exception>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

namespace engine {

template <typename T>
class Sequence {
public:
    struct promise_type {
        std::optional<T> current;
        std::exception_ptr error;
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(T value) {
            current = std::move(value);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(Handle h) : handle(h) {}
        const T& operator*() const { return *handle.promise().current; }
        iterator& operator++() {
            Advance(handle);
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !handle || handle.done(); }

    private:
        Handle handle;
    };

    Sequence(Sequence&& o) noexcept : handle(std::exchange(o.handle, nullptr)) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, nullptr);
        }
        return *this;
    }
    ~Sequence() {
        if (handle) handle.destroy();
    }

    // Starts the pass (runs the body up to its first value). A second call fails.
    iterator begin() {
        if (started) throw std::logic_error("Resetting the sequence is not supported");
        started = true;
        Advance(handle);
        return iterator(handle);
    }
    std::default_sentinel_t end() const { return {}; }
    // The next value, or nullopt once the sequence has ended.
    std::optional<T> Next() {
        if (!started) {
            started = true;
        }
        Advance(handle);
        if (!handle || handle.done()) return std::nullopt;
        return handle.promise().current;
    }
    [[noreturn]] void Reset() { throw std::logic_error("Resetting the sequence is not supported"); }

private:
    explicit Sequence(Handle h) : handle(h) {}
    static void Advance(Handle h) {
        if (!h || h.done()) return;
        h.resume();
        if (h.promise().error) std::rethrow_exception(std::exchange(h.promise().error, nullptr));
    }
    Handle handle;
    bool started = false;
};

}  // namespace engine
