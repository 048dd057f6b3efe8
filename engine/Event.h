#pragma once
// A multicast notification. Listeners run in the order they were added; the list is taken when
// the notification is raised (as a multicast delegate does): a listener may remove itself or
// another during the call, and everyone on the list at that moment is still called once.
//
// A listener that must go away with its owner holds the Subscription that Subscribe returns: the
// listener is removed when the subscription is destroyed or reset, and removing it does nothing
// once the event itself is gone (a component that outlives the service it listened to).
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// What a Subscription needs of an event's listener list, whatever its arguments.
class ListenerList {
public:
    virtual ~ListenerList() = default;
    virtual void Remove(int id) = 0;
};
}  // namespace detail

// Owns one listener of one Event. Move-only; empty when default-made, moved from or reset.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerList> list, int id) : list(std::move(list)), id(id) {}
    Subscription(Subscription&& other) noexcept : list(std::move(other.list)), id(std::exchange(other.id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            list = std::move(other.list);
            id = std::exchange(other.id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the listener (if its event still exists) and empties the handle.
    void Reset() {
        if (auto live = list.lock()) live->Remove(id);
        list.reset();
        id = 0;
    }
    // True while the handle holds a listener of an event that still exists.
    bool Active() const { return id != 0 && !list.expired(); }

private:
    std::weak_ptr<detail::ListenerList> list;
    int id = 0;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    Event() = default;
    // A copy has the same listeners and a list of its own (subscriptions stay with the original).
    Event(const Event& other) : core(std::make_shared<Core>(*other.core)) {}
    Event& operator=(const Event& other) {
        if (this != &other) core = std::make_shared<Core>(*other.core);
        return *this;
    }

    // Adds a listener; the id removes it again. An owner key lets a component remove all of its own.
    Id Add(Handler handler, const void* owner = nullptr) {
        const Id id = ++core->lastId;
        core->listeners.push_back({id, owner, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // Adds a listener that stays as long as the returned subscription does.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const Id id = Add(std::move(handler));
        return Subscription(std::weak_ptr<detail::ListenerList>(core), id);
    }
    // Removing an id that is not there does nothing.
    void Remove(Id id) { core->Remove(id); }
    void RemoveOwner(const void* owner) {
        if (!owner) return;
        std::erase_if(core->listeners, [owner](const Entry& e) { return e.owner == owner; });
    }
    void Clear() { core->listeners.clear(); }
    bool HasListeners() const { return !core->listeners.empty(); }
    size_t Count() const { return core->listeners.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = core->listeners;
        for (const Entry& e : snapshot) (*e.handler)(args...);
    }

private:
    struct Entry {
        Id id;
        const void* owner;
        std::shared_ptr<Handler> handler;
    };
    struct Core : detail::ListenerList {
        std::vector<Entry> listeners;
        Id lastId = 0;
        void Remove(int id) override {
            std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
        }
    };
    std::shared_ptr<Core> core = std::make_shared<Core>();
};

}  // namespace engine
