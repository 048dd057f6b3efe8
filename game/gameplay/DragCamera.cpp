#include "game/gameplay/DragCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/config/ComfortSettings.h"
#include "game/gameplay/ClickScript.h"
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
    minObjectPixels = config::ComfortSettings(engine().prefs()).MinObjectPixels();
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
    KeepInBounds();
}

engine::Rect DragCamera::ClearScreenRect() const {
    const engine::Engine& e = engine();
    const float w = static_cast<float>(e.ScreenWidth()), h = static_cast<float>(e.ScreenHeight());
    float left = 0, bottom = 0, right = w, top = h;
    for (const engine::RectTransform* bar : hudBars) {
        if (!bar || !bar->sceneObject().ActiveInHierarchy()) continue;
        const engine::Rect r = bar->ScreenRect();
        // Measured against the screen's sides, so a column holding a single button is still one.
        if (r.w * h >= r.h * w) {
            if (r.Center().y >= h * 0.5f) top = std::min(top, r.y);
            else bottom = std::max(bottom, r.y + r.h);
        } else {
            if (r.Center().x >= w * 0.5f) right = std::min(right, r.x);
            else left = std::max(left, r.x + r.w);
        }
    }
    if (top < bottom) top = bottom;
    if (right < left) right = left;
    return {left, bottom, right - left, top - bottom};
}

engine::Rect DragCamera::ClearViewRect() const {
    const engine::Camera* cam = Cam();
    if (!cam) return {};
    const engine::Rect s = ClearScreenRect();
    const engine::Vec3 lo = cam->ScreenToWorldPoint({s.x, s.y, 0});
    const engine::Vec3 hi = cam->ScreenToWorldPoint({s.x + s.w, s.y + s.h, 0});
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

engine::Rect DragCamera::ReachScreenRect() const {
    const engine::Rect s = ClearScreenRect();
    const float h = static_cast<float>(engine().ScreenHeight());
    float bottom = s.y, top = s.y + s.h;
    for (const engine::RectTransform* corner : hudCorners) {
        if (!corner || !corner->sceneObject().ActiveInHierarchy()) continue;
        const engine::Rect r = corner->ScreenRect();
        // Only a part over the clear part's width hides a copy; one beside it hides nothing.
        if (r.x + r.w <= s.x || r.x >= s.x + s.w) continue;
        if (r.Center().y >= h * 0.5f) top = std::min(top, r.y);
        else bottom = std::max(bottom, r.y + r.h);
    }
    if (top < bottom) top = bottom;
    return {s.x, bottom, s.w, top - bottom};
}

engine::Rect DragCamera::ReachViewRect() const {
    const engine::Camera* cam = Cam();
    if (!cam) return {};
    const engine::Rect s = ReachScreenRect();
    const engine::Vec3 lo = cam->ScreenToWorldPoint({s.x, s.y, 0});
    const engine::Vec3 hi = cam->ScreenToWorldPoint({s.x + s.w, s.y + s.h, 0});
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

CameraBounds DragCamera::Bounds() const {
    const engine::Rect field{minX, minY, maxX - minX, maxY - minY};
    // Until a content area is set the whole field counts as content, so even its corners can be
    // brought clear of the bars.
    return {field, hasContent ? content : field};
}

engine::Rect DragCamera::Range() const {
    const engine::Camera* cam = Cam();
    if (!cam) return {};
    return Bounds().Range(cam->ViewRect(), ReachViewRect());
}

float DragCamera::BaseViewSize() const {
    const float w = static_cast<float>(engine().ScreenWidth());
    const float h = static_cast<float>(engine().ScreenHeight());
    float size = baseSize * (h / std::max(w, h));
    // A field narrower than that magnified until it spans the part of the width the HUD leaves.
    const float clearWidth = ClearScreenRect().w;
    if (w > h && maxX > minX && clearWidth > 0) size = std::min(size, (maxX - minX) * h / (2 * clearWidth));
    return size;
}

float DragCamera::ZoomFloor() const {
    const float w = static_cast<float>(engine().ScreenWidth());
    const float h = static_cast<float>(engine().ScreenHeight());
    if (!(minObjectPixels > 0) || !(objectSide > 0) || !(baseSize > 0) || !(h > 0) || !(w > 0)) return 0;
    const float size = BaseViewSize();
    if (!(size > 0)) return 0;
    // Screen pixels per reference pixel: the HUD's scale on the screen turned upright.
    const float upright = std::min(std::min(w, h) / 1080.0f, std::max(w, h) / 1920.0f);
    const float wanted = minObjectPixels * upright;  // screen pixels
    const float shown = objectSide * h / (2 * size);  // screen pixels at 1x
    const float floor = wanted / shown;
    return std::isfinite(floor) ? std::min(floor, MAX_ZOOM) : 0;
}

float DragCamera::MinZoom() const { return std::max(FieldZoom(), ZoomFloor()); }

float DragCamera::FieldZoom() const {
    if (!(maxX > minX) || !(maxY > minY) || !(baseSize > 0)) return 1;
    engine::Rect area{minX, minY, maxX - minX, maxY - minY};
    if (hasContent) {
        const float x0 = std::min(area.x, content.x), y0 = std::min(area.y, content.y);
        const float x1 = std::max(area.x + area.w, content.x + content.w);
        const float y1 = std::max(area.y + area.h, content.y + content.h);
        area = {x0, y0, x1 - x0, y1 - y0};
    }
    // Clear of the corner parts too: zoomed out to the floor the whole field shows at once, so
    // the range has nothing left to travel that would trade the field's top for its corners.
    const engine::Rect clear = ReachScreenRect();
    const float h = static_cast<float>(engine().ScreenHeight());
    if (!(clear.w > 0) || !(clear.h > 0) || !(h > 0)) return 1;
    // At zoom z the camera shows h pixels for 2 * base / z world units; the area fits the clear
    // part when both its sides do.
    const float base = BaseViewSize();
    const float fit = std::min(2 * base * clear.w / (area.w * h), 2 * base * clear.h / (area.h * h));
    return std::isfinite(fit) ? engine::Clamp(fit, 0.01f, 1.0f) : 1.0f;
}

void DragCamera::ApplyZoom() {
    engine::Camera* cam = Cam();
    if (!cam || !(baseSize > 0)) return;
    // The player's object size is met from the first frame on, the start of a game included.
    zoom = std::max(zoom, ZoomFloor());
    cam->orthographicSize = BaseViewSize() / zoom;
}

void DragCamera::SetZoom(float value, engine::Vec2 screenPoint) {
    // Infinities clamp to the limits; a NaN (a garbled wheel delta) changes nothing.
    const float next = std::isnan(value) ? zoom : engine::Clamp(value, MinZoom(), MAX_ZOOM);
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
    screenWidth = engine().ScreenWidth();
    screenHeight = engine().ScreenHeight();
    const engine::Vec3 p = transform().Position();
    const engine::Vec2 c = Bounds().Clamp(p.xy(), cam->ViewRect(), ReachViewRect());
    if (c.x != p.x || c.y != p.y) transform().SetPosition({c.x, c.y, p.z});
}

// After a zoom outside a pinch the finger lies over another world point; with the old dragOrigin
// the next Pan would make the view jump.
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
    // A paused app (a window without focus) is not panned or zoomed, and a finger that was down
    // meanwhile has to go down again.
    if (engine().Paused()) {
        pinching = false;
        dragFinger = -1;
        if (!TouchController::touches.empty() && Down(TouchController::touches.front()))
            heldAcrossPause = TouchController::touches.front().fingerId;
        return;
    }
    // A new window shape changes the view and with it the range and the lowest zoom.
    if (engine().ScreenWidth() != screenWidth || engine().ScreenHeight() != screenHeight) {
        if (zoom < MinZoom()) {
            zoom = MinZoom();
            ApplyZoom();
        }
        KeepInBounds();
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
        heldAcrossPause = -1;
        return;
    }
    if (phase != engine::TouchPhase::Began && first.fingerId == heldAcrossPause) return;
    heldAcrossPause = -1;
    if (phase == engine::TouchPhase::Began || first.fingerId != dragFinger) {
        dragOrigin = cam->ScreenToWorldPoint({screen.x, screen.y, -10.0f});
        // A finger left over from a pinch was never a tap: it pans at once.
        panning = phase != engine::TouchPhase::Began;
        pressScreen = screen;
        dragFinger = first.fingerId;
        return;
    }
    if (phase != engine::TouchPhase::Moved && phase != engine::TouchPhase::Stationary) return;
    if (!panning) {
        const engine::Vec2 travel = screen - pressScreen;
        const float threshold = ClickScript::TapThreshold(engine().input());
        if (travel.Length() < threshold) return;
        panning = true;
        const engine::Vec2 crossed = pressScreen + travel.Normalized() * threshold;
        dragOrigin = cam->ScreenToWorldPoint({crossed.x, crossed.y, -10.0f});
    }
    const engine::Vec3 p = cam->ScreenToWorldPoint({screen.x, screen.y, -10.0f});
    move = {dragOrigin.x - p.x, dragOrigin.y - p.y, 0};
    if (move.x == 0 && move.y == 0) return;
    // Along the camera's own axes (it is unrotated, so these are the world's).
    transform().SetLocalPosition(transform().LocalPosition() + transform().LocalRotation() * move);
    KeepInBounds();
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
    zoom = engine::Clamp(pinchStartZoom * distance / pinchStartDistance, MinZoom(), MAX_ZOOM);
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
            // A power, so notches multiply and turning back by the same number undoes them, as
            // long as no limit was hit.
            factor = std::pow(WHEEL_STEP, input.WheelNotches());
            at = pointer;
        }
    }
    if (input.KeyPressed(engine::Key::Plus)) factor *= KEY_STEP;
    if (input.KeyPressed(engine::Key::Minus)) factor /= KEY_STEP;
    if (factor != 1) SetZoom(zoom * factor, at);
}

void DragCamera::LookAt(engine::Vec2 world) {
    const engine::Vec3 p = transform().Position();
    transform().SetPosition({world.x, world.y, p.z});
    KeepInBounds();
}

}  // namespace com::tarnwick::varrow::gameplay
