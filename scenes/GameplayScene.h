#pragma once
// "GameplayScene": the field, the camera, the HUD, the game controller and the popup layer; plus
// the object templates "Objects/<id>" and the four game popup templates.
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace scenes {

constexpr const char* GAMEPLAY_SCENE = "GameplayScene";

// The object ids shipped in assets/Images/objects/index.txt, in order.
std::vector<std::string> ObjectIds(engine::Engine& e);
void RegisterObjectTemplates(engine::Engine& e);
void RegisterGamePopups(engine::Engine& e);
void RegisterGameplayScene(engine::Engine& e);

}  // namespace scenes
