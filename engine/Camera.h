#pragma once
// Orthographic camera looking down -z at the field. Screen points are pixels from the bottom left.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view's height, world units
    Color backgroundColor = Color::Hex(0x203040);

    // Pixels (bottom-left origin) to world units; z is kept as given (depth is meaningless here).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The world rectangle the camera sees at the current screen size.
    Rect ViewRect() const;
    float Aspect() const;           // screen width / height
    float PixelsPerUnit() const;    // screen pixels per world unit
};

}  // namespace engine
