#pragma once
// A row of heart pictures, first heart first.
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace com::tarnwick::varrow::gameplay {

class HealthHolder : public engine::Component {
public:
    std::vector<engine::SceneObject*> hearts;  // scene data

    // Removes the last heart (logging how many are left); true when none is left.
    bool DestroyHeart();
};

}  // namespace com::tarnwick::varrow::gameplay
