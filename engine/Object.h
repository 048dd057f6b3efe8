#pragma once
// Base of everything that lives in a scene, and the weak handle that reads as none once its
// target has been destroyed.
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Raised when code follows a handle whose target has been destroyed (or was never set).
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object() : alive(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive = false; }

    // False from the moment the engine destroys this object; every Ref to it then reads as none.
    bool IsAlive() const { return *alive; }
    const std::shared_ptr<bool>& AliveFlag() const { return alive; }

protected:
    void MarkDestroyed() { *alive = false; }

private:
    std::shared_ptr<bool> alive;
};

// A weak handle to a scene object or component. Compares equal to none after its target has been
// destroyed; the memory may be gone by then, so the handle never touches the target unless alive.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target), alive(target ? target->AliveFlag() : nullptr) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // The target, or nullptr when none or destroyed.
    T* Get() const { return (alive && *alive) ? ptr : nullptr; }
    T* operator->() const {
        T* p = Get();
        if (!p) throw NullReferenceError("the object has been destroyed but is still being accessed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }

private:
    T* ptr = nullptr;
    std::shared_ptr<bool> alive;
};

}  // namespace engine
