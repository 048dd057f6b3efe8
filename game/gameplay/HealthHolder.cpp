/*
 * Takes hearts from the back of the list, unlisting each before destroying it; a call on an empty
 * list destroys nothing and returns true.
 */
#include "game/gameplay/HealthHolder.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace com::tarnwick::varrow::gameplay {

bool HealthHolder::DestroyHeart() {
    if (!hearts.empty()) {
        engine::SceneObject* heart = hearts.back();
        hearts.pop_back();
        engine::Log::Info("HealthHolder: hearts length:" + std::to_string(hearts.size()));
        engine().Destroy(heart);
    }
    return hearts.empty();
}

}  // namespace com::tarnwick::varrow::gameplay
