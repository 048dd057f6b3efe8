/*
 * Runs the game: owns the scene objects, builds scenes and templates, calls component hooks and
 * drives the frame. Tick samples input, dispatches events, runs Start, Update, tasks and
 * LateUpdate, then lets EndOfFrame destroy and load scenes before the renderer draws. Three shared
 * guards, inFrame, hookDepth and buildDepth, decide whether Destroy and LoadScene act at once or
 * queue their work for a point where callers no longer hold the pointers. Components waiting in
 * pendingAwake wake when the outermost BuildScope closes. Several engines may exist, the newest
 * being current.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Prefs.h"
#include "engine/RenderBackend.h"
#include "engine/Resources.h"
#include "engine/TypeName.h"

namespace engine {
namespace {
// Engines alive, oldest first; the newest is current. Destroying one in the middle keeps the rest.
std::vector<Engine*> engines;
Engine* current = nullptr;
// Resets registered while no engine ran; the next engine made takes them.
std::vector<std::pair<const void*, std::function<void()>>> pendingResets;
int hookDepth = 0;  // hooks running on the stack; destruction waits until none is

// An exception from a hook or task step ends here as a log line, so one failing component does not
// stop the others. Both handlers fall through to the decrement; a hookDepth left above 0 would
// keep Destroy queuing for good.
template <typename F>
void Guard(Component* c, const char* hook, F&& fn) {
    ++hookDepth;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(c->TypeName() + "." + hook + ": " + DottedTypeName(typeid(e)) + ": " + e.what());
    } catch (...) {
        Log::Error(c->TypeName() + "." + hook + ": unknown exception");
    }
    --hookDepth;
}
}  // namespace

Engine::Engine(EngineConfig cfg) : config(std::move(cfg)), screenWidth(config.screenWidth), screenHeight(config.screenHeight) {
    if (config.persistentDataPath.empty()) config.persistentDataPath = std::filesystem::temp_directory_path().string();
    engines.push_back(this);
    current = this;
    processResets = std::exchange(pendingResets, {});
    inputSystem = std::make_unique<Input>();
    physicsWorld = std::make_unique<Physics2D>(*this);
    resourceStore = std::make_unique<Resources>(config.assetRoots);
    prefStore = std::make_unique<Prefs>(config.prefsPath);
    eventSystem = std::make_unique<EventSystem>(*this);
}

Engine::~Engine() {
    shuttingDown = true;
    inFrame = true;  // hooks that destroy during shutdown are deferred to the flush below
    // Roots() returns a copy, so hooks may change the object list meanwhile. Objects go before the
    // event system and the physics world, because component hooks can still use those.
    for (SceneObject* root : Roots()) DestroyNow(root);
    FlushDestroyed();
    tasks.clear();
    objects.clear();
    eventSystem.reset();
    physicsWorld.reset();
    ResetProcessState();
    std::erase(engines, this);
    // With engines A, B and C, ending B leaves C current, and ending C then makes A current.
    current = engines.empty() ? nullptr : engines.back();
}

void Engine::ResetAtEnd(const void* key, std::function<void()> reset) {
    auto& list = current ? current->processResets : pendingResets;
    // The first reset registered for a key wins, so callers can register on each use.
    for (const auto& entry : list)
        if (entry.first == key) return;
    list.emplace_back(key, std::move(reset));
}

void Engine::ResetProcessState() {
    // A reset that brings other state into use registers it again; take those in turn.
    while (!processResets.empty()) {
        // Taken out of the member first, since a reset calling ResetAtEnd would otherwise grow the
        // vector being iterated.
        auto resets = std::exchange(processResets, {});
        for (auto& entry : resets) entry.second();
    }
}

Engine& Engine::Current() {
    if (!current) throw NullReferenceError("no engine is running");
    return *current;
}

Engine* Engine::CurrentOrNull() { return current; }

// --- objects ---------------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    objects.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
    SceneObject* o = objects.back().get();
    if (parent) {
        o->parent = parent;
        parent->children.push_back(o);
        if (parent->destroyPending) o->destroyPending = true;
    }
    return o;
}

void Engine::Register(Component* c) { components.push_back(c); }

void Engine::AwakeComponent(Component* c) {
    if (c->awoken) return;
    // Set before the hook so that a nested call returns at once. Awake may disable, deactivate or
    // destroy its own object, so all of that is tested again before OnEnable.
    c->awoken = true;
    Guard(c, "Awake", [c] { c->Awake(); });
    if (c->enabled && !c->destroyPending && c->IsAlive() && c->owner->ActiveInHierarchy()) EnableComponent(c);
}

void Engine::EnableComponent(Component* c) {
    if (c->enableCalled || c->destroyPending) return;
    c->enableCalled = true;
    Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

void Engine::DisableComponent(Component* c) {
    if (!c->enableCalled) return;
    c->enableCalled = false;
    Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::Destroy(SceneObject* object) {
    if (!object || !object->IsAlive() || object->destroyPending) return;
    // Destruction is immediate only outside a frame, a hook and a build; otherwise callers further
    // up the stack could be left with freed pointers.
    if (!inFrame && hookDepth == 0 && buildDepth == 0) {
        DestroyNow(object);
        FlushDestroyed();
        return;
    }
    // Mark the whole subtree now so lookups skip it for the rest of the frame.
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyPending = true;
        for (auto& c : o->components) c->destroyPending = true;
        for (SceneObject* child : o->children) stack.push_back(child);
    }
    // Only the top of the subtree is queued, as DestroyNow walks the children itself. A later
    // Destroy of one of the children returns early on its mark.
    pendingDestroyObjects.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || !component->IsAlive() || component->destroyPending) return;
    if (!inFrame && hookDepth == 0 && buildDepth == 0) {
        DestroyComponentNow(component);
        FlushDestroyed();
        return;
    }
    component->destroyPending = true;
    pendingDestroyComponents.push_back(component);
}

void Engine::DestroyComponentNow(Component* c) {
    c->destroyPending = true;
    DisableComponent(c);
    DropTasks(c);
    if (c->awoken) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    pendingDestroyComponents.push_back(c);  // freed by FlushDestroyed
}

void Engine::DestroyNow(SceneObject* object) {
    // Hooks first (parent before children), memory in FlushDestroyed.
    object->destroyPending = true;
    // Indexed, because a hook may add components to this object. This loop finishes before the
    // first OnDestroy, so OnDisable hooks can still use sibling components that have not been torn
    // down.
    for (size_t i = 0; i < object->components.size(); ++i) {
        Component* c = object->components[i].get();
        c->destroyPending = true;
        DisableComponent(c);
        DropTasks(c);
    }
    for (size_t i = 0; i < object->components.size(); ++i) {
        Component* c = object->components[i].get();
        if (c->awoken && c->IsAlive()) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    const std::vector<SceneObject*> snapshot = object->children;
    for (SceneObject* child : snapshot) DestroyNow(child);
    deadObjects.push_back(object);
}

void Engine::FlushDestroyed() {
    // Requests made while flushing (an OnDestroy destroying something else) are taken in turn.
    while (!pendingDestroyObjects.empty() || !pendingDestroyComponents.empty() || !deadObjects.empty()) {
        // Moved out before the loop, because the hooks it runs may queue more; those wait for the
        // next round.
        auto objs = std::exchange(pendingDestroyObjects, {});
        for (SceneObject* o : objs)
            if (o->IsAlive() && std::find(deadObjects.begin(), deadObjects.end(), o) == deadObjects.end()) DestroyNow(o);
        auto comps = std::exchange(pendingDestroyComponents, {});
        std::vector<Component*> freed;
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            // A component whose object is in deadObjects is left to that object: DestroyNow has
            // run its hooks, and it is freed with the object.
            if (!c->owner->destroyPending || std::find(deadObjects.begin(), deadObjects.end(), c->owner) == deadObjects.end()) {
                // A component destroyed on its own: run its hooks unless done already.
                if (c->enableCalled) DisableComponent(c);
                DropTasks(c);
                if (c->awoken && std::find(freed.begin(), freed.end(), c) == freed.end()) {
                    c->awoken = false;  // OnDestroy once
                    Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
                }
                freed.push_back(c);
            }
        }
        auto dead = std::exchange(deadObjects, {});
        // Mark first so no list keeps a pointer to freed memory, then prune, then free.
        for (SceneObject* o : dead) {
            for (auto& c : o->components) c->MarkDestroyed();
            o->MarkDestroyed();
        }
        for (Component* c : freed) c->MarkDestroyed();
        // Pruned while the memory still exists, since the test reads the component itself.
        std::erase_if(components, [](Component* c) { return !c->IsAlive(); });
        std::erase_if(pendingAwake, [](Component* c) { return !c->IsAlive(); });
        for (Component* c : freed) {
            auto& list = c->owner->components;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        for (SceneObject* o : dead)
            if (o->parent && o->parent->IsAlive()) std::erase(o->parent->children, o);
        // Objects go last, because the loops above still follow owner and parent pointers into
        // them. Erasing an entry frees the object along with the components it owns.
        std::erase_if(objects, [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); });
    }
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    // The mark goes on the root because a scene load looks at roots only; keeping one child thus
    // keeps its whole tree.
    SceneObject* root = object;
    while (root->parent) root = root->parent;
    root->persistent = true;
}

Engine::BuildScope::BuildScope(Engine& e) : engine(e) { ++engine.buildDepth; }

Engine::BuildScope::~BuildScope() {
    // Only the outermost scope wakes components, once the whole tree stands. The depth is already
    // 0 by then, so an Instantiate called from an Awake hook wakes its own objects before it
    // returns.
    if (--engine.buildDepth > 0) return;
    while (!engine.pendingAwake.empty()) {
        auto batch = std::exchange(engine.pendingAwake, {});
        for (Component* c : batch)
            if (c->IsAlive() && !c->destroyPending && !c->awoken && c->owner->ActiveInHierarchy()) engine.AwakeComponent(c);
    }
    if (!engine.inFrame && hookDepth == 0) engine.FlushDestroyed();
}

// --- scenes and templates --------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes[name] = std::move(builder); }
bool Engine::HasScene(const std::string& name) const { return scenes.count(name) > 0; }

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' is not registered; staying in '" + activeScene + "'");
        return;
    }
    if (inFrame || hookDepth > 0 || buildDepth > 0) {
        // There is one slot, so the last request wins: LoadScene A and then B in the same frame
        // loads only B. A request from a hook outside a frame waits for the end of the next Tick.
        pendingScene = name;
        return;
    }
    ApplySceneLoad(name);
}

void Engine::ApplySceneLoad(const std::string& name) {
    const bool wasInFrame = inFrame;
    // Held true so that Destroy and LoadScene calls from the hooks and the builder are queued.
    // When EndOfFrame calls this it is true already, hence the restore at the end rather than a
    // plain false.
    inFrame = true;
    for (SceneObject* root : Roots())
        if (!root->persistent && !root->destroyPending) DestroyNow(root);
    FlushDestroyed();
    activeScene = name;
    {
        BuildScope scope(*this);
        scenes.at(name)(*this);
    }
    sceneLoaded.Invoke(name);
    FlushDestroyed();
    inFrame = wasInFrame;
}

void Engine::RegisterTemplate(const std::string& path, TemplateBuilder builder) { templates[path] = std::move(builder); }
bool Engine::HasTemplate(const std::string& path) const { return templates.count(path) > 0; }

SceneObject* Engine::Instantiate(const std::string& path, SceneObject* parent) {
    auto it = templates.find(path);
    if (it == templates.end()) {
        Log::Error("Template '" + path + "' is not registered");
        return nullptr;
    }
    // Closes on return, so unless an outer scope is open the caller receives an object whose
    // active components are already awake.
    BuildScope scope(*this);
    return it->second(*this, parent);
}

// --- lookups ---------------------------------------------------------------------------------

SceneObject* Engine::FindByName(const std::string& name) const {
    for (const auto& o : objects)
        if (!o->destroyPending && o->name == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Engine::FindWithTag(const std::string& tag) const {
    for (const auto& o : objects)
        if (!o->destroyPending && o->tag == tag && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects)
        if (!o->destroyPending && o->tag == tag && o->ActiveInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects)
        if (!o->parent && !o->destroyPending) out.push_back(o.get());
    return out;
}

Camera* Engine::MainCamera() const {
    // The cached camera is tested again on each call, as it may have been disabled or retagged;
    // the search below runs only when that test fails.
    if (Camera* c = mainCamera.Get())
        if (c->IsActiveAndEnabled() && c->sceneObject().tag == "MainCamera") return c;
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->Enabled() && c->sceneObject().tag == "MainCamera") {
            mainCamera = c;
            return c;
        }
    mainCamera = nullptr;
    return nullptr;
}

void Engine::SetScreenSize(int width, int height) {
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

bool Engine::ProgressKept() const { return platformKeepsStore && prefStore && !prefStore->InMemory(); }

void Engine::SetPrefs(std::unique_ptr<Prefs> store) {
    if (store) prefStore = std::move(store);
}

// --- the frame -------------------------------------------------------------------------------

void Engine::SafeCall(Component* c, const char* hook, const std::function<void()>& fn) { Guard(c, hook, fn); }

void Engine::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    // Hooks may add components, hence the copy. Their Destroy calls only queue while hookDepth is
    // above 0, so the copied pointers stay valid throughout the loop. Disabled components are told
    // too.
    const auto snapshot = components;
    for (Component* c : snapshot)
        if (c->IsAlive() && c->awoken && !c->destroyPending) Guard(c, "OnApplicationPause", [c, value] { c->OnApplicationPause(value); });
    applicationPaused.Invoke(value);
}

void Engine::Tick(float dt) {
    if (dt < 0) dt = 0;
    inFrame = true;
    ++time.frameCount;
    // With dt 0.02 and timeScale 0.5, deltaTime is 0.01 and unscaledDeltaTime 0.02. While paused
    // both are 0, yet frames still count and the hooks below still run.
    const float scaled = paused ? 0.0f : dt * time.timeScale;
    time.unscaledDeltaTime = paused ? 0.0f : dt;
    time.deltaTime = scaled;
    time.time += scaled;
    time.unscaledTime += time.unscaledDeltaTime;

    inputSystem->Sample();
    eventSystem->Process();

    // Start, once, before a component's first Update; components created by a Start hook start too.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (!c->started && c->awoken && c->IsActiveAndEnabled()) {
            c->started = true;
            Guard(c, "Start", [c] { c->Start(); });
        }
    }
    // Components added from here on have not started, so they wait for the next frame. Removal
    // waits for EndOfFrame, which keeps the indices valid.
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components[i];
        if (c->started && c->IsActiveAndEnabled()) Guard(c, "Update", [c] { c->Update(); });
    }
    RunTasks();
    const size_t lateCount = components.size();
    for (size_t i = 0; i < lateCount; ++i) {
        Component* c = components[i];
        if (c->started && c->IsActiveAndEnabled()) Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    sceneLoadedInFrame = false;
    EndOfFrame();
    inFrame = false;
    // After a scene load the new objects have had Awake but no Start or Update, so this frame is
    // not drawn.
    if (renderer && !sceneLoadedInFrame) renderer->Render(*this);
}

void Engine::EndOfFrame() {
    FlushDestroyed();
    // A loop, because a scene being built may ask for another, which then loads in the same frame.
    while (!pendingScene.empty()) {
        const std::string name = std::exchange(pendingScene, {});
        ApplySceneLoad(name);
        sceneLoadedInFrame = true;
    }
    std::erase_if(tasks, [](const TaskEntry& t) { return t.cancelled || t.task.Done(); });
}

// --- tasks -----------------------------------------------------------------------------------

void Engine::AddTask(Component* owner, Task task) {
    if (!task.Valid() || !owner || !owner->IsAlive() || owner->destroyPending) return;
    Guard(owner, "task", [&] { task.Resume(); });
    if (task.Done()) return;
    tasks.push_back({owner, owner->AliveFlag(), std::move(task), false});
}

void Engine::DropTasks(Component* owner) {
    // Marked, not destroyed: the task being dropped may be the one running right now.
    for (TaskEntry& t : tasks)
        if (t.owner == owner) t.cancelled = true;
}

void Engine::RunTasks() {
    // Indexed, with the size read afresh, because a running task may start others. Those join the
    // end of the list and are visited in this same pass.
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].cancelled || tasks[i].task.Done()) continue;
        // The flag comes first, as the owner pointer may dangle once it reads false. Deactivating
        // the object cancels its tasks for good instead of pausing them.
        if (!*tasks[i].ownerAlive || tasks[i].owner->destroyPending || !tasks[i].owner->sceneObject().ActiveInHierarchy()) {
            tasks[i].cancelled = true;
            continue;
        }
        if (!tasks[i].task.Ready()) continue;
        Component* owner = tasks[i].owner;
        // Handle and owner are copied out, since the resumed task may grow the vector and move its
        // entries.
        Task::Handle h = tasks[i].task.RawHandle();
        Guard(owner, "task", [h] { Task::ResumeHandle(h); });
    }
    std::erase_if(tasks, [](const TaskEntry& t) { return t.cancelled || t.task.Done(); });
}

}  // namespace engine
