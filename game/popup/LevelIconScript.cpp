#include "game/popup/LevelIconScript.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/config/StoreKeys.h"
#include "game/popup/LevelPopup.h"
#include "kit/util/FormatError.h"
#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::util::FormatError;
using com::tarnwick::plinth::util::XMLManager;

void LevelIconScript::Show(const std::vector<engine::Ref<engine::SceneObject>>& pictures, int index, bool on) {
    if (index < 0 || static_cast<size_t>(index) >= pictures.size()) return;
    if (engine::SceneObject* picture = pictures[static_cast<size_t>(index)].Get()) picture->SetActive(on);
}

void LevelIconScript::Start() {
    if (fullStars.size() < size_t{STAR_COUNT} || emptyStars.size() < size_t{STAR_COUNT})
        engine::Log::Warning("LevelIconScript: " + sceneObject().name + " has " + std::to_string(fullStars.size()) +
                             " earned and " + std::to_string(emptyStars.size()) + " missed star pictures, " +
                             std::to_string(STAR_COUNT) + " of each expected");
    for (int i = 0; i < STAR_COUNT; ++i) {
        Show(fullStars, i, false);
        Show(emptyStars, i, false);
    }
    CheckLevelLock();
    CheckLevelStars();
}

void LevelIconScript::CheckLevelLock() {
    if (lockIcon) lockIcon->SetActive(!LevelPopup::IsLevelOpen(levelNum));
}

void LevelIconScript::CheckLevelStars() {
    engine::Prefs& prefs = engine().prefs();
    const std::string status = prefs.GetString(config::StoreKeys::Status(levelNum), "");
    if (status.empty() || status == "false") return;
    const std::string key = config::StoreKeys::Stars(levelNum);
    const std::string stored = prefs.GetString(key, "");
    int32_t stars = 0;
    try {
        stars = XMLManager::ParseInteger(stored, "\"" + key + "\"");
    } catch (const FormatError&) {
        engine::Log::Warning("LevelIconScript: \"" + key + "\" holds '" + stored +
                             "', not a star count; level " + std::to_string(levelNum) + " shows no stars earned");
        stars = 0;
    }
    for (int i = 0; i < STAR_COUNT; ++i) {
        Show(fullStars, i, i < stars);
        Show(emptyStars, i, i >= stars);
    }
}

}  // namespace com::tarnwick::varrow::popup
