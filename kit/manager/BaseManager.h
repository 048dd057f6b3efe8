#pragma once
// The application manager base: a persistent singleton whose scene object carries the advertising,
// notification, analytics and touch companions. Its creation hook makes the popup controller and
// the sound manager exist and fixes the frame rate.
#include <string>

#include "engine/Engine.h"
#include "kit/popup/PopupController.h"
#include "kit/util/Ads.h"
#include "kit/util/Analytics.h"
#include "kit/util/DoNotDestroyOnLoad.h"
#include "kit/util/PushNotifications.h"
#include "kit/util/Singleton.h"
#include "kit/util/TouchController.h"

namespace com::tarnwick::plinth::manager {

template <typename T>
class BaseManager : public util::Singleton<T> {
public:
    using Requires = engine::Requires<util::Ads, util::PushNotifications, util::Analytics, util::TouchController,
                                      util::DoNotDestroyOnLoad>;

    // The companions on the manager's own scene object (none only before the creation hook).
    util::Ads* Ads = nullptr;
    util::PushNotifications* Notifications = nullptr;
    util::Analytics* Analytics = nullptr;

    // Pauses (time scale 0) or resumes (1) the game; with sound, the music first.
    virtual void Pause(bool pause, bool sound) {
        if (sound) PauseMusic(pause);
        this->engine().time.timeScale = pause ? 0.0f : 1.0f;
    }

    // Replaces the loaded scene at the end of the frame.
    virtual void LoadScene(const std::string& scene) { this->engine().LoadScene(scene); }

protected:
    void Awake() override {
        if (auto* keep = this->template GetComponent<util::DoNotDestroyOnLoad>()) keep->SetId("manager");
        Ads = this->template GetComponent<util::Ads>();
        Notifications = this->template GetComponent<util::PushNotifications>();
        Analytics = this->template GetComponent<util::Analytics>();
        popup::PopupController::Instance();
        InitSoundManager();
        this->engine().time.targetFrameRate = 60;
    }

    virtual void InitSoundManager() = 0;
    virtual void PauseMusic(bool pause) = 0;
};

}  // namespace com::tarnwick::plinth::manager
