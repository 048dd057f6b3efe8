#pragma once
// Registers every scene and template of the game with an engine.
#include "engine/Engine.h"

namespace scenes {

void RegisterAll(engine::Engine& e);

}  // namespace scenes
