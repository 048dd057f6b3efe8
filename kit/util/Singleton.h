#pragma once
// Base of components of which the whole application has one instance, reached through
// T::Instance(). The instance is found in the loaded scenes or created on first use; once a T has
// been destroyed (the application quits) no new one is created for the rest of the run.
//
//     class SoundManager : public Singleton<SoundManager> { ... };
//     SoundManager* s = SoundManager::Instance();  // may be nullptr while quitting
//
// Each T has its own static state (instance, lock, flags), owned by the engine: when the engine
// ends it is forgotten, so the next engine finds or creates a new T. Main thread only; the lock is
// re-entrant because a creation hook that runs during a lookup may read another singleton's
// Instance() (or this one's).
#include <mutex>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/TypeName.h"

namespace com::tarnwick::plinth::util {

template <typename T>
class Singleton : public engine::Component {
public:
    // The one T: the live instance handed out before, else the one found in the loaded scenes,
    // else a new persistent scene object "(singleton) <full type name>" carrying a T (and its
    // required companions). nullptr, with a warning, once the class is quitting. With more than
    // one T alive it logs an error and returns the first found; it destroys none of them.
    static T* Instance();
    // The live instance if there is one: no lookup, no creation, no log line. For code on its
    // way out (destruction hooks) that must not bring a singleton back.
    static T* Existing() { return _instance.Get(); }
    // Stores value as the instance, without any check.
    static void SetInstance(T* value) {
        ForgetWithEngine();
        _instance = value;
    }
    // When true, the next destruction of the instance clears this flag instead of putting the
    // class into the quitting state, so a later Instance() finds or creates a new T.
    static void SetRestart(bool value) {
        ForgetWithEngine();
        restart = value;
    }

protected:
    // The destruction hook. A derived class that handles destruction itself calls this first.
    // Destroying the instance (or any T while no instance is alive) puts the class into the
    // quitting state unless Restart was set. Destroying a duplicate while the instance is alive
    // leaves the state alone: the instance in use stays reachable.
    void OnDestroy() override;

private:
    // The engine that ends next forgets the instance and both flags (the engine that quit put the
    // class into the quitting state; a fresh process is not quitting).
    static void ForgetWithEngine() {
        engine::Engine::ResetAtEnd(&_instance, [] {
            _instance = nullptr;
            applicationIsQuitting = false;
            restart = false;
        });
    }

    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline bool restart = false;
};

template <typename T>
T* Singleton<T>::Instance() {
    if (applicationIsQuitting) {
        engine::Log::Warning("[Singleton] Instance '" + engine::TypeNameOf<T>() +
                             "' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
        engine::Engine& eng = engine::Engine::Current();
        ForgetWithEngine();
        T* found = eng.FindObjectOfType<T>();
        _instance = found;
        if (eng.FindObjectsOfType<T>().size() > 1) {
            engine::Log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                "Reopenning the scene might fix it.");
        } else if (!found) {
            engine::SceneObject* object = eng.CreateObject("(singleton) " + engine::TypeNameOf<T>());
            _instance = object->AddComponent<T>();
            eng.DontDestroyOnLoad(object);
        } else {
            engine::Log::Info("[Singleton] Using instance already created: " + found->sceneObject().name);
        }
    }
    return _instance.Get();
}

template <typename T>
void Singleton<T>::OnDestroy() {
    const T* live = _instance.Get();
    if (live && static_cast<const Singleton*>(live) != this) return;
    ForgetWithEngine();
    if (restart)
        restart = false;
    else
        applicationIsQuitting = true;
}

}  // namespace com::tarnwick::plinth::util
