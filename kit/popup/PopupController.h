#pragma once
// Opens popups by name from the templates "Popups/<name>" onto the scene object tagged
// "PopupLayer", keeps one copy per name and scene for reuse, and tracks which popups are open
// and which is on top. The game opens every popup with Open, so at most one is open at a time;
// OpenTop stacks.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "kit/popup/Popup.h"
#include "kit/ui/BackKeyRouter.h"
#include "kit/util/DoNotDestroyOnLoad.h"
#include "kit/util/Singleton.h"

namespace com::tarnwick::plinth::popup {

// Opening a popup name that has neither a cached copy nor a template.
class PopupNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PopupController : public util::Singleton<PopupController> {
public:
    using Requires = engine::Requires<util::DoNotDestroyOnLoad, ui::BackKeyRouter>;
    static constexpr const char* TEMPLATE_PREFIX = "Popups/";
    static constexpr const char* LAYER_TAG = "PopupLayer";

    // Closes everything open, then opens `type` (see OpenTop).
    template <typename T>
    void Open(const std::string& type, std::function<void(T*)> opening = {});
    // Opens `type` on top of whatever is open: Opening(), then `opening` (the popup's
    // initialisation), activation, Opened(). Throws PopupNotFoundError when the name has no
    // template (the name is then taken out of the open list again, so it agrees with the top),
    // and std::runtime_error when the template's root lacks a T.
    template <typename T>
    void OpenTop(const std::string& type, std::function<void(T*)> opening = {});

    bool Close();     // closes the top popup; false when none is open
    void CloseAll();  // closes every open popup, top first
    void Reload(const std::string& type);
    Popup* GetPopup(const std::string& type);
    bool IsOpen(const std::string& type) const { return activePopup && *activePopup == type; }
    bool IsPopupActive() const { return activePopup.has_value(); }
    // True while some popup of this scene is on screen but does not take input: it is opening, or
    // closing after it left the open list (Popup::TakesInput).
    bool Animating() const;
    void ProcessInterrnalMessage(const std::string& type, const std::string& action, const std::vector<std::any>& parameters);
    void ProcessMessage(const std::string& action, const std::vector<std::any>& parameters);
    // Only when no popup layer is known yet: finds it and closes everything open.
    void Init();

    const std::vector<std::string>& OpenedPopups() const { return openedPopups; }
    const std::optional<std::string>& ActivePopup() const { return activePopup; }
    engine::SceneObject* PopupLayer() const { return popupLayer.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SceneChange(const std::string& scene);
    engine::SceneObject* Cached(const std::string& type) const;
    Popup* Require(const std::string& type) const;  // the cached popup, or throws

    std::map<std::string, engine::Ref<engine::SceneObject>> popups;
    std::vector<std::string> openedPopups;
    std::optional<std::string> activePopup;
    engine::Ref<engine::SceneObject> popupLayer;
    int sceneListener = 0;
};

template <typename T>
void PopupController::Open(const std::string& type, std::function<void(T*)> opening) {
    CloseAll();
    OpenTop<T>(type, std::move(opening));
}

template <typename T>
void PopupController::OpenTop(const std::string& type, std::function<void(T*)> opening) {
    // A failed open (no such popup, a component of another type) leaves the list as it was.
    const std::vector<std::string> before = openedPopups;
    std::erase(openedPopups, type);
    openedPopups.push_back(type);
    engine::SceneObject* copy = Cached(type);
    if (!copy) {
        engine::Engine& e = engine();
        const std::string path = TEMPLATE_PREFIX + type;
        if (e.HasTemplate(path)) {
            copy = e.Instantiate(path, popupLayer.Get());
            if (copy) popups[type] = copy;
        }
    }
    if (!copy) {
        openedPopups = before;
        throw PopupNotFoundError("Popup '" + type + "' has no copy and no template at '" + TEMPLATE_PREFIX + type + "'");
    }
    T* popup = copy->GetComponent<T>();
    if (!popup) {
        openedPopups = before;
        throw std::runtime_error("Popup '" + type + "' has no " + engine::TypeNameOf<T>() + " component");
    }
    try {
        popup->Opening();
        if (opening) opening(popup);
        copy->SetActive(true);
        popup->Opened();
    } catch (...) {
        // The failure is the caller's; the open list and the top must still agree.
        std::erase(openedPopups, type);
        if (openedPopups.empty())
            activePopup.reset();
        else
            activePopup = openedPopups.back();
        throw;
    }
    copy->SetAsLastSibling();
    popups[type] = copy;
    activePopup = type;
}

}  // namespace com::tarnwick::plinth::popup
