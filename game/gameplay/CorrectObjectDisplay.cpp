/*
 * Points the HUD image at the target's picture once the resource is known to exist.
 */
#include "game/gameplay/CorrectObjectDisplay.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace com::tarnwick::varrow::gameplay {

void CorrectObjectDisplay::UpdateObjectsImage(const std::string& id) {
    if (!image) return;
    const std::string path = "Images/objects/" + id;
    if (engine().resources().Exists(path)) {
        image->picture = path;
    } else {
        engine::Log::Warning("CorrectObjectDisplay: no picture at '" + path + "'");
        // Without this the previous target's picture would stay on show.
        image->picture.clear();
    }
}

}  // namespace com::tarnwick::varrow::gameplay
