#pragma once
// A small scene that shows the backend working before the game's own scenes exist: a field of
// object pictures larger than the screen under a camera that drag pans, a title and a button.
#include <string>

namespace engine {
class Engine;
}

namespace app {

inline const std::string kDemoScene = "Demo";

// Registers the demo scene under kDemoScene.
void RegisterDemoScene(engine::Engine& engine);

}  // namespace app
