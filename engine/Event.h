#pragma once
// A multicast notification. Listeners run in the order they were added; the list is taken when
// the notification is raised (as a multicast delegate does): a listener may remove itself or
// another during the call, and everyone on the list at that moment is still called once.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    // Adds a listener; the id removes it again. An owner key lets a component remove all of its own.
    Id Add(Handler handler, const void* owner = nullptr) {
        const Id id = ++lastId;
        listeners.push_back({id, owner, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // Removing an id that is not there does nothing.
    void Remove(Id id) {
        std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveOwner(const void* owner) {
        if (!owner) return;
        std::erase_if(listeners, [owner](const Entry& e) { return e.owner == owner; });
    }
    void Clear() { listeners.clear(); }
    bool HasListeners() const { return !listeners.empty(); }
    size_t Count() const { return listeners.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = listeners;
        for (const Entry& e : snapshot) (*e.handler)(args...);
    }

private:
    struct Entry {
        Id id;
        const void* owner;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> listeners;
    Id lastId = 0;
};

}  // namespace engine
