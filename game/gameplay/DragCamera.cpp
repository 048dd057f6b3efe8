#include "game/gameplay/DragCamera.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "kit/util/TouchController.h"

namespace com::tarnwick::varrow::gameplay {

using com::tarnwick::plinth::util::TouchController;

void DragCamera::StartGame(float aMaxX, float aMaxY, float aMinX, float aMinY) {
    maxX = aMaxX;
    maxY = aMaxY;
    minX = aMinX;
    minY = aMinY;
    gameStarted = true;
}

void DragCamera::Update() {
    if (!gameStarted || TouchController::touchCount <= 0 || TouchController::touches.empty()) return;
    engine::Camera* cam = engine().MainCamera();
    if (!cam) return;
    const engine::Vec2 screen = TouchController::touches.front().position;
    const engine::TouchPhase phase = TouchController::phase;
    if (phase == engine::TouchPhase::Began) {
        dragOrigin = cam->ScreenToWorldPoint({screen.x, screen.y, -10.0f});
        return;
    }
    if (phase != engine::TouchPhase::Moved && phase != engine::TouchPhase::Stationary) return;
    const engine::Vec3 p = cam->ScreenToWorldPoint({screen.x, screen.y, -10.0f});
    move = {dragOrigin.x - p.x, dragOrigin.y - p.y, 0};
    const engine::Engine& e = engine();
    const engine::Vec3 topRight = cam->ScreenToWorldPoint({static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight()), 0});
    const engine::Vec3 bottomLeft = cam->ScreenToWorldPoint({0, 0, 0});
    if (move.x == 0 && move.y == 0) return;
    if (topRight.x + move.x >= maxX || bottomLeft.x + move.x <= minX) move.x = 0;
    if (topRight.y + move.y >= maxY || bottomLeft.y + move.y <= minY) move.y = 0;
    // Along the camera's own axes (it is unrotated, so these are the world's).
    transform().SetLocalPosition(transform().LocalPosition() + transform().LocalRotation() * move);
}

}  // namespace com::tarnwick::varrow::gameplay
