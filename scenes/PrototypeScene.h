#pragma once
// "PrototypeScene": the free-spawn prototype. A felt background fills the screen, the generator
// scatters the object to find and two decoys over it one per frame, and three buttons offer the
// remove power-up, the swing power-up and a turntable that spins the picture of the object to find.
#include "engine/Engine.h"

namespace scenes {

constexpr const char* PROTOTYPE_SCENE = "PrototypeScene";

// Registers the scene and its three object templates ("Prototype/<id>").
void RegisterPrototypeScene(engine::Engine& e);

}  // namespace scenes
