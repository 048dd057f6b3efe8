#pragma once
// A behaviour attached to a scene object. The engine calls the hooks below; see
// docs/ARCHITECTURE.md for the exact lifecycle.
#include <string>
#include <tuple>

#include "engine/Object.h"
#include "engine/Task.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;

// Declare `using Requires = engine::Requires<A, B>;` in a component to have A and B added with it.
template <typename... C>
struct Requires {};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner; }
    Transform& transform() const;
    Engine& engine() const;

    // A disabled component gets no per-frame hooks; its tasks keep running (as long as its object
    // is active).
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    // "com.tarnwick.varrow.manager.SoundManager" style name of the dynamic type.
    std::string TypeName() const;

    // Starts a resumable task owned by this component. It runs at once up to its first wait, then
    // once a frame when its wait is over. Dropped when this component is destroyed or its scene
    // object is deactivated.
    void StartTask(Task task);
    void StopAllTasks();

    template <typename T>
    T* GetComponent() const;

    // Hooks, in the order the engine calls them.
    virtual void Awake() {}       // creation: added to an active object, or its object first activated
    virtual void OnEnable() {}    // after Awake, and on every re-enable
    virtual void Start() {}       // once, before the first Update
    virtual void Update() {}      // once a frame while enabled and active
    virtual void LateUpdate() {}  // after every Update and task of the frame
    virtual void OnDisable() {}   // when disabled or deactivated, and before OnDestroy
    virtual void OnDestroy() {}   // when destroyed (end of frame, scene load or quit)
    // Called when this object's transform or a parent's changed.
    virtual void OnTransformChanged() {}
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false;  // OnEnable has run and OnDisable not since
    bool destroyPending = false;
};

}  // namespace engine

// GetComponent<T> needs the scene object's definition; bringing it in here means every user of
// a component can call it (without this, a file that sees only this header links in a debug
// build and fails in a release build).
#include "engine/SceneObject.h"
