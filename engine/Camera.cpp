/*
 * Converts between pixels and world units with one scale, taken from the screen height, and with
 * the camera's position at the screen's centre. The camera's rotation plays no part. The two point
 * conversions are inverses in x and y, so a change to one needs its mirror in the other.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"

namespace engine {

float Camera::Aspect() const {
    const Engine& e = engine();
    return static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight());
}

float Camera::PixelsPerUnit() const {
    // A screen 600 pixels high at size 5 shows 10 units: 60 pixels per unit.
    return static_cast<float>(engine().ScreenHeight()) / (2.0f * orthographicSize);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Engine& e = engine();
    const float ppu = PixelsPerUnit();
    const Vec3 pos = transform().Position();
    return {pos.x + (screen.x - e.ScreenWidth() * 0.5f) / ppu, pos.y + (screen.y - e.ScreenHeight() * 0.5f) / ppu, screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Engine& e = engine();
    const float ppu = PixelsPerUnit();
    const Vec3 pos = transform().Position();
    return {(world.x - pos.x) * ppu + e.ScreenWidth() * 0.5f, (world.y - pos.y) * ppu + e.ScreenHeight() * 0.5f, world.z};
}

Rect Camera::ViewRect() const {
    const float h = 2.0f * orthographicSize;
    const float w = h * Aspect();
    const Vec3 pos = transform().Position();
    return {pos.x - w / 2, pos.y - h / 2, w, h};
}

}  // namespace engine
