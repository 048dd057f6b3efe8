#pragma once
// A pool of pre-made, inactive copies of a template. GetObject() hands out a copy whose scene
// object is inactive; the caller activates it, uses it, and deactivates it when done, which puts
// it back (there is no release call). The pool grows by one copy whenever every copy is in use.
//
// ObjectPool<T> pools a component type T (the copy is the T on the root of each template copy);
// ObjectPool<> pools plain scene objects. Both behave the same.
//
// Copies are children of the pool's scene object and die with it. A derived pool configures each
// new copy in OnObjectCreated().
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/TypeName.h"

namespace com::tarnwick::plinth::util {

template <typename T = engine::SceneObject>
class ObjectPool : public engine::Component {
public:
    // Set in the scene's data, before the creation hook runs.
    std::string objectTemplate;  // path of a template registered with Engine::RegisterTemplate
    int objectCount = 0;         // copies made up front; 0 or negative makes none

    // The first copy (in creation order) whose scene object is not active in the hierarchy, else
    // a new copy. nullptr only when no copy can be made (the template is not registered, or its
    // root has no T), with one error line.
    virtual T* GetObject();

    // Every copy made so far, in creation order; a copy destroyed by someone else reads as none.
    const std::vector<engine::Ref<T>>& Pool() const { return pool; }

protected:
    // The creation hook: makes objectCount copies. It stops at the first copy that cannot be
    // made, so a broken template costs one error line, not objectCount.
    void Awake() override;
    // Called once for each new copy, after it has been deactivated and before it joins the pool.
    virtual void OnObjectCreated(T* /*obj*/) {}

    std::vector<engine::Ref<T>> pool;

private:
    // Copies the template under the pool's object, deactivates it, calls OnObjectCreated and
    // appends it; nullptr when the copy cannot be made.
    T* MakeCopy();
};

template <typename T>
void ObjectPool<T>::Awake() {
    pool.clear();
    for (int i = 0; i < objectCount; ++i)
        if (!MakeCopy()) break;
}

template <typename T>
T* ObjectPool<T>::GetObject() {
    for (const engine::Ref<T>& entry : pool) {
        T* copy = entry.Get();
        if (!copy) continue;
        engine::SceneObject* object;
        if constexpr (std::is_same_v<T, engine::SceneObject>)
            object = copy;
        else
            object = &copy->sceneObject();
        if (!object->ActiveInHierarchy()) return copy;
    }
    return MakeCopy();
}

template <typename T>
T* ObjectPool<T>::MakeCopy() {
    engine::SceneObject* root = engine().Instantiate(objectTemplate, &sceneObject());
    if (!root) return nullptr;  // Instantiate has logged the missing template
    T* copy;
    engine::SceneObject* object = root;
    if constexpr (std::is_same_v<T, engine::SceneObject>) {
        copy = root;
    } else {
        copy = root->GetComponent<T>();
        if (!copy) {
            engine::Log::Error("ObjectPool '" + sceneObject().name + "': template '" + objectTemplate + "' has no " +
                               engine::TypeNameOf<T>() + " on its root");
            engine().Destroy(root);
            return nullptr;
        }
    }
    object->SetActive(false);
    OnObjectCreated(copy);
    pool.emplace_back(copy);
    return copy;
}

}  // namespace com::tarnwick::plinth::util
