#pragma once
// Opens before a game: shows the mode's goal (the level's star times, the time left on the
// clock that earns each star, or the classic / timed panel) and either starts the game or goes
// back to the menu.
#include <array>
#include <string>

#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::varrow::manager {
class GameManagerScript;
}

namespace com::tarnwick::varrow::popup {

class StartGamePopupScript : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";

    // Template data.
    std::array<engine::Text*, 3> starLossWhen{};
    std::array<engine::SceneObject*, 6> stars{};
    engine::Image* backImage = nullptr;
    engine::SceneObject* levelInfo = nullptr;  // the level's goal and star rows
    engine::SceneObject* classicInfo = nullptr;
    engine::SceneObject* timedInfo = nullptr;
    engine::SceneObject* relaxedInfo = nullptr;  // none: a relaxed game shows the classic goal
    engine::Text* bestText = nullptr;  // "Best 1:23 left" of the level; empty when it was never won

    bool close = false;
    manager::GameManagerScript* gameManager = nullptr;

    void Initialize(const std::string& backgroundImage);
    void Clicked(int action) override;
    void Closed() override;

    // A star time in whole seconds as the popup shows it: 125 -> "2:05", 45 -> "0:45".
    static std::string FormatStarTime(int seconds);
};

}  // namespace com::tarnwick::varrow::popup
