#pragma once
// Pans and zooms the main camera. One finger drags once it has travelled the tap threshold
// (ClickScript::TapThreshold) from where it went down: below it the touch is a tap and the view
// stays still; past it the view follows from the point where the finger crossed the threshold,
// so it starts without a jump, and the grabbed point then stays under the finger until the
// camera reaches the edge of its range, where it stops (the finger may run on). Two fingers
// pinch, the mouse wheel over the field and the + and - keys zoom between the widest view that
// still helps (MinZoom: the whole field in the part of the view the HUD leaves clear) and
// MAX_ZOOM, keeping the world point under the fingers' middle (the cursor; for keys the
// screen's centre) where it is; the camera is then kept inside its range.
//
// The range is CameraBounds': every copy on the field can be brought wholly into the part of the
// view the HUD bars leave clear, and the view can reach the field's edges. It is worked out from
// the current view, so it follows the zoom and the window's shape. It is applied after every
// move and zoom, at the start of a game and when the window changes shape (a camera put elsewhere
// by code stays where it was put). A paused app (a window without focus) is neither panned nor
// zoomed, and a finger held across a pause must go down again.
//
// The scene's orthographic size is the 1x view of a portrait screen; on a landscape screen the
// view is cut to the same pixels per world unit as the screen turned upright, so objects keep
// their size on screen, and further, where the field is narrower than that view, until the
// field spans the width between the HUD's columns.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "game/gameplay/CameraBounds.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace com::tarnwick::varrow::gameplay {

class DragCamera : public engine::Component {
public:
    static constexpr float MAX_ZOOM = 2.5f;
    static constexpr float WHEEL_STEP = 1.15f;  // zoom factor per wheel notch
    static constexpr float KEY_STEP = 1.25f;    // zoom factor per + or - press

    engine::Vec3 dragOrigin;  // world point under the finger when it went down
    engine::Vec3 move;        // this frame's movement (z 0)
    bool gameStarted = false;
    float maxX = 0, minX = 0, maxY = 0, minY = 0;  // field bounds, world units
    // Scene data: the HUD bars over the field, along its edges (see ClearScreenRect).
    std::vector<engine::RectTransform*> hudBars;
    // Scene data: HUD parts over a corner of the field's clear part (the hint's button, the
    // minimap). They leave the clear part as it is, but the range reaches further, so a copy in
    // the field's corner can come out from under them (above those at the bottom, below those at
    // the top).
    std::vector<engine::RectTransform*> hudCorners;

    void StartGame(float aMaxX, float aMaxY, float aMinX, float aMinY);
    // Stores the field's bounds without starting to pan (the view fits them before play).
    void SetBounds(float aMaxX, float aMaxY, float aMinX, float aMinY);
    void EndGame() { gameStarted = false; }
    // The area the objects' pictures cover (world units); without it the field's own rectangle.
    void SetContent(engine::Rect area) {
        content = area;
        hasContent = true;
    }

    // The part of the screen no HUD bar covers, pixels from the bottom left. A bar that spans
    // more of the screen's width than of its height (as shares of each) covers a band across the
    // screen at its edge (top or bottom); any other a band down the screen at its side (left or
    // right, as the columns of a landscape window's HUD).
    engine::Rect ClearScreenRect() const;
    // The same part in world units at the camera's current position and zoom.
    engine::Rect ClearViewRect() const;
    CameraBounds Bounds() const;
    // The camera positions allowed at the current view (world units).
    engine::Rect Range() const;
    // The part of the view the range brings every copy into: the clear part without the bands
    // the corner parts take (world units).
    engine::Rect ReachViewRect() const;
    // The same part on the screen, pixels from the bottom left.
    engine::Rect ReachScreenRect() const;

    // The player's smallest wanted object on screen: an object's longer side, world units (scene
    // data), and the pixels it must show at least, in the HUD's 1080 x 1920 reference units (0:
    // no wish; the game reads it from ComfortSettings when the camera wakes).
    float objectSide = 0;
    void SetMinObjectPixels(float referencePixels) { minObjectPixels = referencePixels; }
    // The least zoom that shows an object that large at the current screen (up to MAX_ZOOM); 0
    // with no wish.
    float ZoomFloor() const;

    // Magnification over the scene's view, MinZoom()..MAX_ZOOM; a new game starts at 1, or at
    // ZoomFloor() when that is more. With the camera's position it is all a saved game needs to
    // show the same view again.
    float Zoom() const { return zoom; }
    // The lowest zoom: the one at which the whole field, and every picture reaching past its
    // edges, fits in the part of the view no HUD bar covers, nor a corner part's band
    // (ReachScreenRect) (1 when it fits at the scene's view already, or before the field is
    // known), raised to ZoomFloor(). It follows the window's shape.
    float MinZoom() const;
    // Zooms to `value` (clamped) keeping the world point under `screenPoint` (pixels) in place,
    // then keeps the view inside the bounds once the game has started.
    void SetZoom(float value, engine::Vec2 screenPoint);
    // Centres the view on a world point (the minimap's tap), as near as the range allows.
    void LookAt(engine::Vec2 world);
    // Sets the camera's size for the zoom and the screen's shape (done every frame too).
    void ApplyZoom();
    // The camera's orthographic size at 1x for the screen's shape (world units).
    float BaseViewSize() const;
    // The lowest zoom the field alone allows (MinZoom before the player's object size).
    float FieldZoom() const;
    // The radius of a tap's hit circle at the current zoom: `radius` at 1x, smaller as the view
    // magnifies, so a tap covers the same pixels at every zoom.
    float TapRadius(float radius) const { return radius / zoom; }
    // True while two fingers are down: a pinch, never a pan or a tap.
    bool Pinching() const { return pinching; }
    // Whether the finger down now, or the last one lifted, travelled past the tap threshold and
    // moved the view: its release is no tap (on the minimap either).
    bool Panned() const { return panning; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Camera* Cam() const;
    void Pan();
    void Pinch();
    void WheelAndKeys();
    // Moves the camera the least so it stands inside its range (see CameraBounds).
    void KeepInBounds();
    // Takes the finger's current point as the grabbed point (no move this frame).
    void Regrab();

    float zoom = 1;
    float minObjectPixels = 0;  // reference pixels; 0: no wish
    float baseSize = 0;      // the scene's orthographic size (portrait, 1x)
    int dragFinger = -1;     // the finger the pan follows; -1: none
    engine::Vec2 pressScreen;  // where that finger went down, pixels
    bool panning = false;      // it has passed the tap threshold: the view follows it
    int heldAcrossPause = -1;  // a finger down while the app was paused: it pans nothing
    bool pinching = false;
    int pinchA = -1, pinchB = -1;  // the pinching fingers
    float pinchStartDistance = 0;
    float pinchStartZoom = 1;
    engine::Vec2 pinchAnchor;  // world point under the fingers' middle when the pinch began
    engine::Rect content{};
    bool hasContent = false;
    int screenWidth = 0, screenHeight = 0;  // the window the range was last applied at
};

}  // namespace com::tarnwick::varrow::gameplay
