#pragma once
// Demo behaviour: dragging a finger (or the mouse) pans the camera it sits on, kept inside the
// field's bounds.
#include "engine/Component.h"
#include "engine/Math.h"

namespace app {

class DemoPanner : public engine::Component {
public:
    engine::Rect bounds;  // world units the camera's centre may move in

    void Update() override;
};

}  // namespace app
