#pragma once
// Shows the picture of the current target on the HUD.
#include <string>

#include "engine/Component.h"
#include "engine/ui/Image.h"

namespace com::tarnwick::varrow::gameplay {

class CorrectObjectDisplay : public engine::Component {
public:
    engine::Image* image = nullptr;  // scene data

    // Shows "Images/objects/<id>"; a missing picture leaves the image without one.
    void UpdateObjectsImage(const std::string& id);
};

}  // namespace com::tarnwick::varrow::gameplay
