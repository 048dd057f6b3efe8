#pragma once
// Orthographic camera. (Being filled in.)
#include "engine/Component.h"
namespace engine {
class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view's height, world units
};
}  // namespace engine
