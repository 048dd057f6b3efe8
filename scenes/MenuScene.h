#pragma once
// "MenuScene": the title, the three modes, the level map, settings, achievements, the coin
// balance and the coin gift; plus the popup templates "LevelPopup", "SettingsPopup",
// "AchievementsPopup" and the achievement row "Popups/AchievementRow".
#include "engine/Engine.h"

namespace scenes {

constexpr const char* MENU_SCENE = "MenuScene";
constexpr int LEVEL_COUNT = 25;
constexpr const char* ACHIEVEMENT_ROW_TEMPLATE = "Popups/AchievementRow";

// One row of the achievements list, the template ACHIEVEMENT_ROW_TEMPLATE builds.
engine::SceneObject* AchievementRow(engine::Engine& e, engine::SceneObject* parent);

void RegisterMenuPopups(engine::Engine& e);
void RegisterMenuScene(engine::Engine& e);

}  // namespace scenes
