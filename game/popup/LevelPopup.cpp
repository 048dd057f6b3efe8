#include "game/popup/LevelPopup.h"

#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "game/config/StoreKeys.h"
#include "game/manager/Manager.h"
#include "game/manager/SoundManager.h"
#include "game/popup/LevelIconScript.h"

namespace com::tarnwick::varrow::popup {

using manager::Manager;
using manager::SoundManager;

namespace {
constexpr const char* BUTTON_SOUND = "Button_18_Pack2";

void Play(float volume) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayFX(BUTTON_SOUND, false, volume);
}
}  // namespace

bool LevelPopup::IsLevelOpen(int32_t levelNum) {
    if (levelNum == 1) return true;
    const std::string status = engine::Engine::Current().prefs().GetString(config::StoreKeys::Status(int64_t{levelNum} - 1), "");
    return !status.empty() && status != "false";
}

bool LevelPopup::IsLevelWon(int32_t levelNum) {
    const std::string status = engine::Engine::Current().prefs().GetString(config::StoreKeys::Status(levelNum), "");
    return !status.empty() && status != "false";
}

bool LevelPopup::IsNextToPlay(int32_t levelNum) {
    if (levelNum < 1 || !IsLevelOpen(levelNum) || IsLevelWon(levelNum)) return false;
    // Level m is open exactly when m - 1 is won, so a lower open level not won is a won level's
    // successor that is not won itself.
    for (int32_t m = 1; m < levelNum; ++m)
        if (!IsLevelWon(m) && (m == 1 || IsLevelWon(m - 1))) return false;
    return true;
}

void LevelPopup::Initialize(const std::string& /*backgroundImage*/) {
    if (content) content->anchoredPosition = {0, 0};
}

void LevelPopup::OpenLevel(int32_t levelNum) {
    if (!IsLevelOpen(levelNum)) {
        if (content)
            for (LevelIconScript* icon : content->sceneObject().GetComponentsInChildren<LevelIconScript>())
                if (icon->levelNum == levelNum) icon->Refuse();
        return;
    }
    // The level start is a little quieter than the other buttons.
    Play(2.0f);
    Manager* manager = Manager::Instance();
    if (!manager) return;  // the application is quitting
    manager->loadGameInfoLevel(levelNum);
    // Closed before the load is asked for: inside a frame the load waits for the frame's end
    // either way, and outside one (a scripted click) it happens at once and takes this popup
    // with it.
    engine::Engine& e = engine();
    Clicked(0);
    e.LoadScene(GAMEPLAY_SCENE_NAME);
}

void LevelPopup::Clicked(int action) {
    Popup::Clicked(action);
    if (action == 0) Play(3.0f);
}

}  // namespace com::tarnwick::varrow::popup
