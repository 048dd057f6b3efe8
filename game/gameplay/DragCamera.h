#pragma once
// Pans and zooms the main camera. One finger drags: the grabbed point stays under the finger, and
// a move that would bring the view's edge onto or past the field's edge is dropped on that axis.
// Two fingers pinch, the mouse wheel over the field and the + and - keys zoom between the
// scene's view (1x) and MAX_ZOOM, keeping the world point under the fingers' middle (the cursor;
// for keys the screen's centre) where it is; the view is then kept inside the field's bounds.
//
// The scene's orthographic size is the 1x view of a portrait screen; on a landscape screen the
// view is cut to the same pixels per world unit as the screen turned upright, so objects keep
// their size on screen, and further, where the field is narrower than that view, until the
// field spans the whole width.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Camera;
}

namespace com::tarnwick::varrow::gameplay {

class DragCamera : public engine::Component {
public:
    static constexpr float MIN_ZOOM = 1.0f;
    static constexpr float MAX_ZOOM = 2.5f;
    static constexpr float WHEEL_STEP = 1.15f;  // zoom factor per wheel notch
    static constexpr float KEY_STEP = 1.25f;    // zoom factor per + or - press

    engine::Vec3 dragOrigin;  // world point under the finger when it went down
    engine::Vec3 move;        // this frame's movement (z 0)
    bool gameStarted = false;
    float maxX = 0, minX = 0, maxY = 0, minY = 0;  // field bounds, world units

    void StartGame(float aMaxX, float aMaxY, float aMinX, float aMinY);
    // Stores the field's bounds without starting to pan (the view fits them before play).
    void SetBounds(float aMaxX, float aMaxY, float aMinX, float aMinY);
    void EndGame() { gameStarted = false; }

    // Magnification over the scene's view, MIN_ZOOM..MAX_ZOOM; a new game starts at 1. With the
    // camera's position it is all a saved game needs to show the same view again.
    float Zoom() const { return zoom; }
    // Zooms to `value` (clamped) keeping the world point under `screenPoint` (pixels) in place,
    // then keeps the view inside the bounds once the game has started.
    void SetZoom(float value, engine::Vec2 screenPoint);
    // Sets the camera's size for the zoom and the screen's shape (done every frame too).
    void ApplyZoom();
    // The radius of a tap's hit circle at the current zoom: `radius` at 1x, smaller as the view
    // magnifies, so a tap covers the same pixels at every zoom.
    float TapRadius(float radius) const { return radius / zoom; }
    // True while two fingers are down: a pinch, never a pan or a tap.
    bool Pinching() const { return pinching; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Camera* Cam() const;
    void Pan();
    void Pinch();
    void WheelAndKeys();
    // Moves the camera the least so the view lies inside the bounds (centred on an axis where
    // the view is wider than the field).
    void KeepInBounds();
    // Takes the finger's current point as the grabbed point (no move this frame).
    void Regrab();

    float zoom = 1;
    float baseSize = 0;      // the scene's orthographic size (portrait, 1x)
    int dragFinger = -1;     // the finger the pan follows; -1: none
    bool pinching = false;
    int pinchA = -1, pinchB = -1;  // the pinching fingers
    float pinchStartDistance = 0;
    float pinchStartZoom = 1;
    engine::Vec2 pinchAnchor;  // world point under the fingers' middle when the pinch began
};

}  // namespace com::tarnwick::varrow::gameplay
