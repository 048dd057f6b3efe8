#pragma once
// Covers exactly the play field of the current game with tiles of a background picture, so the
// field's edges are visible when the view reaches them.
#include <string>

#include "engine/Component.h"

namespace com::tarnwick::varrow::gameplay {

class FieldBackground : public engine::Component {
public:
    std::string picture = "Images/backgrounds/paper";  // scene data
    float tileSize = 4.0f;                             // world units per tile (at most)
    int sortingOrder = -100;

    // Lays the tiles for a width x height field centred on the origin (replacing earlier ones).
    void Cover(float width, float height);

protected:
    void Start() override;  // covers the field of the manager's current settings
};

}  // namespace com::tarnwick::varrow::gameplay
