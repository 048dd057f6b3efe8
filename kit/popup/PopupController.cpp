/*
 * Tracks popups in three records that must agree: the copies by name, the list of open names and
 * the top name. Closing works on the top name and then takes the new top from the list, while
 * reloads and messages find their popup through the copies. Standard exceptions from a popup are
 * logged in these calls, so one failing popup does not stop the rest.
 */
#include "kit/popup/PopupController.h"

#include "engine/Log.h"
#include "engine/TypeName.h"

namespace com::tarnwick::plinth::popup {
namespace {
std::string FullText(const std::exception& e) { return engine::DottedTypeName(typeid(e)) + ": " + e.what(); }
}  // namespace

void PopupController::Awake() {
    if (auto* keep = GetComponent<util::DoNotDestroyOnLoad>()) keep->SetId("popup_controller");
    Init();
    sceneListener = engine().sceneLoaded.Add([this](const std::string& scene) { SceneChange(scene); }, this);
}

void PopupController::OnDestroy() {
    Singleton::OnDestroy();
    // The listener captures this, so it must not stay registered after the controller is gone.
    engine().sceneLoaded.Remove(sceneListener);
}

void PopupController::Init() {
    // A layer that was not found stays null, so a later Init searches again.
    if (popupLayer) return;
    popupLayer = engine().FindWithTag(LAYER_TAG);
    CloseAll();
}

void PopupController::SceneChange(const std::string&) {
    popupLayer = engine().FindWithTag(LAYER_TAG);
    // The controller outlives the scene but its records do not carry over; they are dropped
    // without calling Closing or Close on any popup.
    activePopup.reset();
    openedPopups.clear();
    popups.clear();
}

engine::SceneObject* PopupController::Cached(const std::string& type) const {
    auto it = popups.find(type);
    // An entry can exist yet hold null, which counts as no copy.
    return it == popups.end() ? nullptr : it->second.Get();
}

Popup* PopupController::Require(const std::string& type) const {
    engine::SceneObject* copy = Cached(type);
    if (!copy) throw std::out_of_range("no popup named '" + type + "' in this scene");
    Popup* popup = copy->GetComponent<Popup>();
    if (!popup) throw engine::NullReferenceError("popup '" + type + "' has no Popup component");
    return popup;
}

bool PopupController::Animating() const {
    // Walks the copies rather than the open list, because a popup still playing its closing
    // animation has already left that list.
    for (const auto& [type, copy] : popups) {
        engine::SceneObject* o = copy.Get();
        if (!o || o->DestroyPending() || !o->ActiveInHierarchy()) continue;
        const Popup* popup = o->GetComponent<Popup>();
        if (popup && !popup->TakesInput()) return true;
    }
    return false;
}

bool PopupController::Close() {
    if (!activePopup) return false;
    // Copied, since the popup's own calls below may change activePopup while the name is still
    // needed.
    const std::string type = *activePopup;
    engine::Ref<engine::SceneObject> copy = Cached(type);
    try {
        Popup* popup = copy->GetComponent<Popup>();
        if (!popup) throw engine::NullReferenceError("popup '" + type + "' has no Popup component");
        popup->Closing();
        popup->Close();
    } catch (const std::exception& e) {
        engine::Log::Warning("Close Error : " + FullText(e));
        try {
            copy->SetActive(false);
        } catch (const std::exception& e2) {
            engine::Log::Warning(std::string("Close Error : ") + e2.what());
            // With the entry emptied, the next OpenTop makes a fresh copy from the template.
            popups[type] = nullptr;
        }
    }
    // Runs after a failed close too, otherwise CloseAll would loop forever on the same popup. With
    // A and B open, the first call removes B and makes A the top, the second removes A and clears
    // the top, and the third returns false.
    if (!openedPopups.empty()) openedPopups.pop_back();
    if (openedPopups.empty())
        activePopup.reset();
    else
        activePopup = openedPopups.back();
    return true;
}

void PopupController::CloseAll() {
    while (Close()) {
    }
}

void PopupController::Reload(const std::string& type) {
    try {
        Popup* popup = Require(type);
        popup->Reload();
    } catch (const std::exception& e) {
        engine::Log::Warning("Reload Error: " + FullText(e));
    }
}

Popup* PopupController::GetPopup(const std::string& type) {
    try {
        return Require(type);
    } catch (const std::exception& e) {
        engine::Log::Warning("GetPopup Error: " + FullText(e));
        return nullptr;
    }
}

void PopupController::ProcessInterrnalMessage(const std::string& type, const std::string& action,
                                              const std::vector<std::any>& parameters) {
    if (type.empty()) return;
    // A cached copy gets the message even when it is not open. Only without one is the name tried
    // as a scene tag, and an unknown name is ignored silently.
    if (engine::Ref<engine::SceneObject> copy = Cached(type)) {
        try {
            Popup* popup = copy->GetComponent<Popup>();
            if (!popup) throw engine::NullReferenceError("popup '" + type + "' has no Popup component");
            popup->ProcessInternalMessage(action, parameters);
        } catch (const std::exception& e) {
            engine::Log::Warning("ProcessMessage Error: " + FullText(e));
        }
        return;
    }
    engine::SceneObject* tagged = engine().FindWithTag(type);
    if (!tagged) return;
    try {
        Popup* popup = tagged->GetComponent<Popup>();
        if (!popup) throw engine::NullReferenceError("object tagged '" + type + "' has no Popup component");
        popup->ProcessInternalMessage(action, parameters);
    } catch (const std::exception& e) {
        engine::Log::Warning("ProcessInternalMessage Error: " + FullText(e));
    }
}

void PopupController::ProcessMessage(const std::string& action, const std::vector<std::any>& parameters) {
    // Goes from the bottom popup to the top by index, reading the size again each time, because a
    // handler may open or close popups and so change the list. The try sits inside the loop so
    // that a failing popup does not keep the message from those above it.
    for (size_t i = 0; i < openedPopups.size(); ++i) {
        try {
            engine::Ref<engine::SceneObject> copy = Cached(openedPopups[i]);
            Popup* popup = copy->GetComponent<Popup>();
            if (!popup) throw engine::NullReferenceError("popup '" + openedPopups[i] + "' has no Popup component");
            popup->ProcessInternalMessage(action, parameters);
        } catch (const std::exception& e) {
            engine::Log::Warning("ProcessInternalMessage Error: " + FullText(e));
        }
    }
}

}  // namespace com::tarnwick::plinth::popup
