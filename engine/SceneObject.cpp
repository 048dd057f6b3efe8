/*
 * Keeps the tree of scene objects and turns changes in it into component life cycle calls on the
 * engine. An object is active only if its own flag and those of all its ancestors are set, so
 * SetActive and SetParent both end in RefreshActivation, which walks the subtree to wake, enable
 * or disable components. While the engine's buildDepth is above zero, waking is put off by
 * queueing in pendingAwake. Objects marked destroyPending are left out of activation.
 */
#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

namespace {
uint64_t nextCreationIndex = 0;  // main thread only, like the rest of the scene
}  // namespace

SceneObject::SceneObject(Engine& engine, std::string n)
    : name(std::move(n)), eng(&engine), creationIndex(++nextCreationIndex) {}

SceneObject::~SceneObject() { MarkDestroyed(); }

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent)
        if (!o->activeSelf) return false;
    return true;
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    if (destroyPending) return;
    RefreshActivation(!parent || parent->ActiveInHierarchy());
}

void SceneObject::RefreshActivation(bool parentActive) {
    const bool active = parentActive && activeSelf;
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->destroyPending) continue;
        if (active) {
            if (!c->awoken) {
                if (eng->buildDepth > 0) {
                    // Attach may already have queued this component in the same build, so the
                    // search keeps it to one entry.
                    if (std::find(eng->pendingAwake.begin(), eng->pendingAwake.end(), c) == eng->pendingAwake.end())
                        eng->pendingAwake.push_back(c);
                } else {
                    eng->AwakeComponent(c);
                }
            } else if (c->enabled) {
                eng->EnableComponent(c);
            }
        } else {
            eng->DisableComponent(c);
            eng->DropTasks(c);
        }
    }
    // Hooks may reparent children while the loop runs, so it goes over a copy of the list.
    const std::vector<SceneObject*> snapshot = children;
    for (SceneObject* child : snapshot)
        if (!child->destroyPending) child->RefreshActivation(active);
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // Activity and world pose are read before the links change, since both depend on the old
    // parent.
    const bool wasActive = ActiveInHierarchy();
    const Vec3 worldPos = xform.Position();
    const Quat worldRot = xform.Rotation();
    if (parent) std::erase(parent->children, this);
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
        persistent = false;  // persistence belongs to roots
    }
    if (keepWorld) {
        xform.SetPosition(worldPos);
        xform.SetRotation(worldRot);
    }
    TransformChanged();
    // Hooks run last, when links and pose are final, and only if the effective state changed: a
    // move between two active parents triggers none.
    if (ActiveInHierarchy() != wasActive && !destroyPending) RefreshActivation(!parent || parent->ActiveInHierarchy());
}

SceneObject* SceneObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

int SceneObject::SiblingIndex() const {
    if (!parent) {
        const auto roots = eng->Roots();
        return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
    }
    return static_cast<int>(std::find(parent->children.begin(), parent->children.end(), this) - parent->children.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent) return;  // roots keep creation order
    auto& list = parent->children;
    std::erase(list, this);
    // The index counts places without this object: moving a to 2 in [a, b, c] first leaves [b, c],
    // then gives [b, c, a]. Larger values clamp to the end, which SetAsLastSibling relies on.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(parent ? parent->ChildCount() : 0); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Takes the first match at each level without backtracking, so of two children named "a" only the
// first is searched for "a/b". An empty path gives this object, and inactive objects are found
// too.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : at->children)
            if (!c->destroyPending && c->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        // Without this break, npos + 1 would wrap to 0 and the last name would be looked up again
        // below its own match.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent; o; o = o->parent)
        if (o == ancestor) return true;
    return false;
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner = this;
    components.push_back(std::move(c));
    eng->Register(raw);
    if (destroyPending) return raw;
    if (eng->buildDepth > 0)
        eng->pendingAwake.push_back(raw);
    else if (ActiveInHierarchy())
        eng->AwakeComponent(raw);
    return raw;
}

void SceneObject::TransformChanged() {
    xform.Changed();
    for (auto& c : components) c->OnTransformChanged();
    // Children come last, so an object's own components hear of the change before those of its
    // descendants.
    for (SceneObject* child : children) child->TransformChanged();
}

}  // namespace engine
