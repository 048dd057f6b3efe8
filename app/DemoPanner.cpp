/*
 * Converts the first finger's movement from pixels to world units and shifts its own camera by it,
 * clamped to bounds, on frames where that touch moved.
 */
#include "app/DemoPanner.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"

namespace app {

void DemoPanner::Update() {
    engine::Input& input = engine().input();
    const engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera || input.TouchCount() == 0) return;
    const engine::Touch& t = input.GetTouch(0);
    if (t.phase != engine::TouchPhase::Moved) return;
    // The field follows the finger: move the camera against the drag.
    const engine::Vec2 d = t.deltaPosition / camera->PixelsPerUnit();
    engine::Vec3 p = transform().Position();
    p.x = engine::Clamp(p.x - d.x, bounds.x, bounds.x + bounds.w);
    p.y = engine::Clamp(p.y - d.y, bounds.y, bounds.y + bounds.h);
    transform().SetPosition(p);
}

}  // namespace app
