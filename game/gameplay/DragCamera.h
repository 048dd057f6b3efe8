#pragma once
// Pans the main camera with a dragging finger: the grabbed point stays under the finger, and a
// move that would bring the view's edge onto or past the field's edge is dropped on that axis.
#include "engine/Component.h"
#include "engine/Math.h"

namespace com::tarnwick::varrow::gameplay {

class DragCamera : public engine::Component {
public:
    engine::Vec3 dragOrigin;  // world point under the finger when it went down
    engine::Vec3 move;        // this frame's movement (z 0)
    bool gameStarted = false;
    float maxX = 0, minX = 0, maxY = 0, minY = 0;  // field bounds, world units

    void StartGame(float aMaxX, float aMaxY, float aMinX, float aMinY);
    void EndGame() { gameStarted = false; }

protected:
    void Update() override;
};

}  // namespace com::tarnwick::varrow::gameplay
