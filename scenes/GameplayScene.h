#pragma once
// "GameplayScene": the field, the camera, the HUD, the game controller and the popup layer; plus
// the object templates "Objects/<id>" (scenes/ObjectTemplates.h) and the four game popup
// templates.
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "scenes/ObjectTemplates.h"

namespace scenes {

constexpr const char* GAMEPLAY_SCENE = "GameplayScene";

void RegisterGamePopups(engine::Engine& e);
void RegisterGameplayScene(engine::Engine& e);

}  // namespace scenes
