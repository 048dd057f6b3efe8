/*
 * Gathers the separate registration functions behind one call; a new scene needs its header
 * included here and its function added to RegisterAll.
 */
#include "scenes/Scenes.h"

#include "kit/sound/SoundTemplates.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/PopupExampleScene.h"
#include "scenes/PrototypeScene.h"

namespace scenes {

void RegisterAll(engine::Engine& e) {
    com::tarnwick::plinth::sound::RegisterSoundTemplates(e);
    RegisterGameplayScene(e);
    RegisterMenuScene(e);
    RegisterPopupExampleScene(e);
    RegisterPrototypeScene(e);
}

}  // namespace scenes
