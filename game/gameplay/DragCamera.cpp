#include "game/gameplay/DragCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "kit/util/TouchController.h"

namespace com::tarnwick::varrow::gameplay {

using com::tarnwick::plinth::util::TouchController;

namespace {
bool Down(const engine::Touch& t) { return t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled; }
}  // namespace

engine::Camera* DragCamera::Cam() const {
    if (auto* own = GetComponent<engine::Camera>()) return own;
    return const_cast<DragCamera*>(this)->engine().MainCamera();
}

void DragCamera::Awake() {
    if (engine::Camera* cam = Cam()) baseSize = cam->orthographicSize;
}

void DragCamera::SetBounds(float aMaxX, float aMaxY, float aMinX, float aMinY) {
    maxX = aMaxX;
    maxY = aMaxY;
    minX = aMinX;
    minY = aMinY;
}

void DragCamera::StartGame(float aMaxX, float aMaxY, float aMinX, float aMinY) {
    SetBounds(aMaxX, aMaxY, aMinX, aMinY);
    gameStarted = true;
}

void DragCamera::ApplyZoom() {
    engine::Camera* cam = Cam();
    if (!cam || !(baseSize > 0)) return;
    const float w = static_cast<float>(engine().ScreenWidth());
    const float h = static_cast<float>(engine().ScreenHeight());
    float size = baseSize * (h / std::max(w, h));
    if (w > h && maxX > minX) size = std::min(size, (maxX - minX) * h / (2 * w));
    cam->orthographicSize = size / zoom;
}

void DragCamera::SetZoom(float value, engine::Vec2 screenPoint) {
    // Infinities clamp to the limits; a NaN (a garbled wheel delta) changes nothing.
    const float next = std::isnan(value) ? zoom : engine::Clamp(value, MIN_ZOOM, MAX_ZOOM);
    engine::Camera* cam = Cam();
    if (!cam) {
        zoom = next;
        return;
    }
    const engine::Vec3 before = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    zoom = next;
    ApplyZoom();
    const engine::Vec3 after = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    transform().SetLocalPosition(transform().LocalPosition() + engine::Vec3{before.x - after.x, before.y - after.y, 0});
    if (gameStarted) KeepInBounds();
    Regrab();
}

void DragCamera::KeepInBounds() {
    engine::Camera* cam = Cam();
    if (!cam) return;
    const engine::Rect view = cam->ViewRect();
    auto shift = [](float lo, float size, float min, float max) {
        if (size >= max - min) return (min + max) * 0.5f - (lo + size * 0.5f);
        if (lo < min) return min - lo;
        if (lo + size > max) return max - (lo + size);
        return 0.0f;
    };
    const float dx = shift(view.x, view.w, minX, maxX);
    const float dy = shift(view.y, view.h, minY, maxY);
    if (dx != 0 || dy != 0) transform().SetLocalPosition(transform().LocalPosition() + engine::Vec3{dx, dy, 0});
}

void DragCamera::Regrab() {
    engine::Camera* cam = Cam();
    if (!cam || TouchController::touches.empty() || pinching) return;
    const engine::Touch& first = TouchController::touches.front();
    if (!Down(first)) return;
    dragOrigin = cam->ScreenToWorldPoint({first.position.x, first.position.y, -10.0f});
    dragFinger = first.fingerId;
}

void DragCamera::Update() {
    ApplyZoom();
    if (!gameStarted) {
        pinching = false;
        dragFinger = -1;
        return;
    }
    WheelAndKeys();
    if (TouchController::touchCount <= 0 || TouchController::touches.empty()) {
        pinching = false;
        dragFinger = -1;
        return;
    }
    const auto down = std::count_if(TouchController::touches.begin(), TouchController::touches.end(), Down);
    if (down >= 2) {
        Pinch();
        return;
    }
    // A finger left over from a pinch grabs afresh (below), so the view does not jump to where
    // it first went down.
    pinching = false;
    Pan();
}

void DragCamera::Pan() {
    engine::Camera* cam = Cam();
    if (!cam) return;
    const engine::Touch& first = TouchController::touches.front();
    const engine::Vec2 screen = first.position;
    const engine::TouchPhase phase = TouchController::phase;
    if (!Down(first)) {
        dragFinger = -1;
        return;
    }
    if (phase == engine::TouchPhase::Began || first.fingerId != dragFinger) {
        dragOrigin = cam->ScreenToWorldPoint({screen.x, screen.y, -10.0f});
        dragFinger = first.fingerId;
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

void DragCamera::Pinch() {
    engine::Camera* cam = Cam();
    if (!cam) return;
    const engine::Touch* a = nullptr;
    const engine::Touch* b = nullptr;
    for (const engine::Touch& t : TouchController::touches) {
        if (!Down(t)) continue;
        if (!a) a = &t;
        else if (!b) b = &t;
    }
    const engine::Vec2 middle = (a->position + b->position) * 0.5f;
    const float distance = (a->position - b->position).Length();
    dragFinger = -1;
    if (!pinching || a->fingerId != pinchA || b->fingerId != pinchB) {
        pinching = true;
        pinchA = a->fingerId;
        pinchB = b->fingerId;
        pinchStartDistance = std::max(distance, 1.0f);
        pinchStartZoom = zoom;
        pinchAnchor = cam->ScreenToWorldPoint({middle.x, middle.y, 0}).xy();
        return;
    }
    zoom = engine::Clamp(pinchStartZoom * distance / pinchStartDistance, MIN_ZOOM, MAX_ZOOM);
    ApplyZoom();
    // The world point that was under the fingers' middle stays under it: the pinch zooms there
    // and two fingers moving together pan.
    const engine::Vec2 now = cam->ScreenToWorldPoint({middle.x, middle.y, 0}).xy();
    transform().SetLocalPosition(transform().LocalPosition() + engine::Vec3{pinchAnchor.x - now.x, pinchAnchor.y - now.y, 0});
    KeepInBounds();
}

void DragCamera::WheelAndKeys() {
    engine::Input& input = engine().input();
    float factor = 1;
    engine::Vec2 at{static_cast<float>(engine().ScreenWidth()) * 0.5f, static_cast<float>(engine().ScreenHeight()) * 0.5f};
    if (input.WheelNotches() != 0 && !pinching) {
        const engine::Vec2 pointer = input.WheelPosition();
        // Only over the field: the wheel over the HUD zooms nothing.
        if (engine().ui().RaycastAll(pointer).empty()) {
            factor = std::pow(WHEEL_STEP, input.WheelNotches());
            at = pointer;
        }
    }
    if (input.KeyPressed(engine::Key::Plus)) factor *= KEY_STEP;
    if (input.KeyPressed(engine::Key::Minus)) factor /= KEY_STEP;
    if (factor != 1) SetZoom(zoom * factor, at);
}

}  // namespace com::tarnwick::varrow::gameplay
