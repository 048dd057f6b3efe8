#pragma once
// A node of the scene: a name, a tag, an active flag, a transform, children in sibling order,
// and components. Created and destroyed through the Engine, which owns it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Engine;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    // Set by the engine for objects that outlive scene loads (roots only).
    bool Persistent() const { return persistent; }

    Transform& transform() { return xform; }
    const Transform& transform() const { return xform; }
    Engine& engine() const { return *eng; }

    // The object's own flag, and whether it and every parent are active.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);
    bool DestroyPending() const { return destroyPending; }
    // Rises with every object created in this run: a later object has a higher index.
    uint64_t CreationIndex() const { return creationIndex; }

    SceneObject* Parent() const { return parent; }
    // Re-parents (nullptr: to the scene root). keepWorld keeps the world position.
    void SetParent(SceneObject* newParent, bool keepWorld = false);
    const std::vector<SceneObject*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    SceneObject* Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A descendant by name path ("Panel/Title"); nullptr when there is none.
    SceneObject* Find(std::string_view path) const;
    bool IsChildOf(const SceneObject* ancestor) const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    // The first live component of type T (or derived), nullptr when none.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // On this object or a descendant, depth first in sibling order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Engine;
    friend class Transform;
    SceneObject(Engine& engine, std::string name);

    Component* Attach(std::unique_ptr<Component> c);
    template <typename T>
    void AddRequired(Requires<>*) {}
    template <typename T, typename R, typename... Rest>
    void AddRequired(Requires<R, Rest...>*);
    void RefreshActivation(bool parentActive);
    void TransformChanged();
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Engine* eng;
    Transform xform{*this};
    std::vector<std::unique_ptr<Component>> components;
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;
    bool activeSelf = true;
    bool persistent = false;
    bool destroyPending = false;
    uint64_t creationIndex;
};

template <typename T>
concept DeclaresRequires = requires { typename T::Requires; };

template <typename T, typename R, typename... Rest>
void SceneObject::AddRequired(Requires<R, Rest...>*) {
    if (!GetComponent<R>()) AddComponent<R>();
    AddRequired<T>(static_cast<Requires<Rest...>*>(nullptr));
}

template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    if constexpr (DeclaresRequires<T>) AddRequired<T>(static_cast<typename T::Requires*>(nullptr));
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components)
        if (!c->destroyPending)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components)
        if (!c->destroyPending)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <typename T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (destroyPending || (!includeInactive && !ActiveInHierarchy())) return;
    for (const auto& c : components) {
        if (c->destroyPending) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (SceneObject* child : children) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

}  // namespace engine
