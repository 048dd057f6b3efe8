/*
 * Decides at Awake whether a scene object persists or goes; matches on its own scene object, such
 * as this component itself, do not count.
 */
#include "kit/util/DoNotDestroyOnLoad.h"

#include "engine/Engine.h"

namespace com::tarnwick::plinth::util {

void DoNotDestroyOnLoad::Awake() {
    for (DoNotDestroyOnLoad* other : engine().FindObjectsOfType<DoNotDestroyOnLoad>()) {
        if (other->id == id && &other->sceneObject() != &sceneObject()) {
            engine().Destroy(&sceneObject());
            return;
        }
    }
    engine().DontDestroyOnLoad(&sceneObject());
}

}  // namespace com::tarnwick::plinth::util
