#pragma once
// The engine: owns the scene objects, runs the frame, loads scenes and templates, and holds the
// subsystems (input, physics, resources, prefs, UI events). One Engine is "current" at a time;
// static-style services (singletons, the XML store) reach it through Engine::Current(). The
// engine also owns the process-wide state those services keep: ending it forgets that state, so
// the next engine starts as a fresh process would.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

class Input;
class Physics2D;
class Resources;
class Prefs;
class EventSystem;
class Camera;
class RenderBackend;
class AudioBackend;
class Clipboard;
class Haptics;

struct EngineConfig {
    std::vector<std::string> assetRoots;  // searched in order for packaged resources
    std::string prefsPath = ":memory:";   // the preference store's file
    std::string persistentDataPath;       // per-user writable folder ("" = the system temp dir)
    std::string systemLanguage = "en";    // the device's language code
    int screenWidth = 540;                // pixels
    int screenHeight = 960;
    // The app may close itself (a desktop window). A phone's or a page's app is closed by the
    // system, never by the game. Set by the backend.
    bool canQuit = false;
};

using SceneBuilder = std::function<void(Engine&)>;
// Builds one copy of a template under parent (nullptr: a root) and returns its root.
using TemplateBuilder = std::function<SceneObject*(Engine&, SceneObject* parent)>;

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();  // destroys every object in order (the application quits)
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run; throws when there is none.
    static Engine& Current();
    static Engine* CurrentOrNull();

    // --- process-wide state -----------------------------------------------------------------
    // State kept outside any engine (a singleton's instance, a table cache, a kit switch) calls
    // this when it first takes a value: reset runs when the current engine ends, after every
    // object's destruction hooks, so the next engine starts from the state of a fresh process.
    // key (the state's address) makes a repeat a no-op until the reset has run. With no engine
    // running, the next engine made takes the registration. So end an engine before main
    // returns: one that ends among the static destructors may run resets on state already gone.
    static void ResetAtEnd(const void* key, std::function<void()> reset);

    // --- objects -----------------------------------------------------------------------------
    // A new active object (a root when parent is nullptr).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Takes effect at the end of the frame (at once when called outside a frame).
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Makes a root object survive scene loads.
    void DontDestroyOnLoad(SceneObject* object);

    // Components added inside a build scope get their Awake/OnEnable when the outermost scope ends,
    // so a builder can wire fields first (scene data is set before creation hooks run).
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine;
    };

    // --- scenes and templates ---------------------------------------------------------------
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Replaces the loaded scene at the end of the frame (at once outside a frame). An unknown name
    // logs an error and changes nothing. The frame that loads a scene is not drawn: the new
    // scene's components have not started, so the screen keeps the frame before it until the
    // next frame shows the new scene as its Start hooks set it up.
    void LoadScene(const std::string& name);
    const std::string& ActiveScene() const { return activeScene; }
    Event<const std::string&> sceneLoaded;  // after the new scene's creation hooks

    void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    bool HasTemplate(const std::string& path) const;
    // A copy of the template under parent; nullptr (and one error line) when there is none.
    SceneObject* Instantiate(const std::string& path, SceneObject* parent = nullptr);

    // --- lookups (live objects only) --------------------------------------------------------
    SceneObject* FindByName(const std::string& name) const;  // active objects only
    SceneObject* FindWithTag(const std::string& tag) const;  // active objects only
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects; }
    std::vector<SceneObject*> Roots() const;

    // --- the frame --------------------------------------------------------------------------
    // One frame of dt real seconds: input, Start/Update, tasks, LateUpdate, end-of-frame work,
    // then drawing when a renderer is attached.
    void Tick(float dt);
    bool InFrame() const { return inFrame; }
    Time time;

    // While paused (app in the background) frames pass no game time; components hear of it
    // through OnApplicationPause.
    void SetPaused(bool paused);
    bool Paused() const { return paused; }
    Event<bool> applicationPaused;
    void Quit() { quitRequested = true; }
    bool CanQuit() const { return config.canQuit; }
    void SetCanQuit(bool value) { config.canQuit = value; }
    bool QuitRequested() const { return quitRequested; }

    // --- screen, camera, platform -----------------------------------------------------------
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    void SetScreenSize(int width, int height);
    Camera* MainCamera() const;  // the first enabled camera tagged "MainCamera"
    const std::string& SystemLanguage() const { return config.systemLanguage; }
    void SetSystemLanguage(std::string code) { config.systemLanguage = std::move(code); }
    const std::string& PersistentDataPath() const { return config.persistentDataPath; }

    Input& input() { return *inputSystem; }
    Physics2D& physics() { return *physicsWorld; }
    Resources& resources() { return *resourceStore; }
    Prefs& prefs() { return *prefStore; }
    EventSystem& ui() { return *eventSystem; }
    // Replaces the preference store (e.g. a store reopened on another path).
    void SetPrefs(std::unique_ptr<Prefs> store);
    // False when progress made now will not outlast the run: the store fell back to memory, or
    // the platform said it cannot keep the store's file (a browser that refused IndexedDB).
    bool ProgressKept() const;
    void SetPlatformKeepsStore(bool kept) { platformKeepsStore = kept; }
    // True when another running copy owns the store (a second browser tab reads it, the first
    // writes it): what that copy has in play is not this one's to take up.
    bool StoreOwnedElsewhere() const { return storeOwnedElsewhere; }
    void SetStoreOwnedElsewhere(bool elsewhere) { storeOwnedElsewhere = elsewhere; }

    // Backends are owned by the caller and must outlive their attachment.
    void SetRenderer(RenderBackend* r) { renderer = r; }
    RenderBackend* Renderer() const { return renderer; }
    void SetAudio(AudioBackend* a) { audio = a; }
    AudioBackend* Audio() const { return audio; }
    // The platform's clipboard; none until a backend gives one.
    void SetClipboard(Clipboard* c) { clipboard = c; }
    Clipboard* GetClipboard() const { return clipboard; }
    void SetHaptics(Haptics* h) { haptics = h; }
    Haptics* HapticsOut() const { return haptics; }  // nullptr: nothing vibrates

    // Runs a hook, logging (not propagating) what escapes it: "<Type>.<hook>: <error>: <message>".
    void SafeCall(Component* c, const char* hook, const std::function<void()>& fn);

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component* c);
    void AwakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Component* c);
    void FlushDestroyed();
    void ApplySceneLoad(const std::string& name);
    void RunTasks();
    void EndOfFrame();
    void ResetProcessState();

    struct TaskEntry {
        Component* owner;
        std::shared_ptr<bool> ownerAlive;
        Task task;
        bool cancelled = false;
    };
    void AddTask(Component* owner, Task task);
    void DropTasks(Component* owner);

    EngineConfig config;
    std::vector<std::unique_ptr<SceneObject>> objects;  // creation order
    std::vector<Component*> components;                // creation order; pruned at end of frame
    std::vector<TaskEntry> tasks;
    std::vector<SceneObject*> pendingDestroyObjects;
    std::vector<Component*> pendingDestroyComponents;
    std::vector<Component*> pendingAwake;
    std::vector<SceneObject*> deadObjects;  // hooks done, memory freed by FlushDestroyed
    mutable Ref<Camera> mainCamera;
    int buildDepth = 0;
    std::map<std::string, SceneBuilder> scenes;
    std::map<std::string, TemplateBuilder> templates;
    std::vector<std::pair<const void*, std::function<void()>>> processResets;  // registration order
    std::string activeScene;
    std::string pendingScene;
    bool sceneLoadedInFrame = false;  // the frame's end loaded a scene: the frame is not drawn
    bool inFrame = false;
    bool paused = false;
    bool platformKeepsStore = true;
    bool storeOwnedElsewhere = false;
    bool quitRequested = false;
    bool shuttingDown = false;
    int screenWidth;
    int screenHeight;

    std::unique_ptr<Input> inputSystem;
    std::unique_ptr<Physics2D> physicsWorld;
    std::unique_ptr<Resources> resourceStore;
    std::unique_ptr<Prefs> prefStore;
    std::unique_ptr<EventSystem> eventSystem;
    RenderBackend* renderer = nullptr;
    AudioBackend* audio = nullptr;
    Clipboard* clipboard = nullptr;
    Haptics* haptics = nullptr;
};

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects) {
        if (o->DestroyPending() || (!includeInactive && !o->ActiveInHierarchy())) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects) {
        if (o->DestroyPending() || (!includeInactive && !o->ActiveInHierarchy())) continue;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace engine
