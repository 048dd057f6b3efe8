#pragma once
// Draws the slow hint's circle: a veil over the field with a round hole, and an arrow at the edge
// of the field's clear part when the hole is off screen. The veil is a picture of a square with
// the hole (the hole touching its sides) and four panels of the same tint filling the screen
// around it; every rectangle is placed on whole pixels of its own canvas (one unit a pixel), so
// the pieces meet without a seam. Nothing of it takes a touch: a tap goes through to the field.
//
// Shown only while the game is in play and the hint is active.
#include <array>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace com::tarnwick::varrow::gameplay {

class DragCamera;
class SlowHint;

class SpotlightView : public engine::Component {
public:
    static constexpr float ARROW_SIZE = 130;   // canvas units of the arrow's canvas
    static constexpr float ARROW_INSET = 80;   // canvas units from the clear part's edge
    static constexpr float RADIUS_STEP = 3;    // pixels: the hole's size changes in steps

    // Scene data.
    SlowHint* hint = nullptr;
    DragCamera* camera = nullptr;
    engine::Image* hole = nullptr;              // the square with the hole, on a one-pixel-a-unit canvas
    std::array<engine::Image*, 4> veil{};       // left, right, below, above the square, same canvas
    engine::Image* arrow = nullptr;             // points right at rotation 0; on the HUD's canvas

    // Whether the arrow shows (the circle's centre is outside the field's clear part on screen).
    bool ArrowShown() const { return arrowShown; }
    // The hole on screen, pixels from the bottom left (empty when hidden).
    engine::Rect HoleRect() const { return holeRect; }

protected:
    void LateUpdate() override;  // after the camera moved this frame

private:
    void Hide();
    void PlaceArrow(engine::Vec2 centre);
    bool arrowShown = false;
    engine::Rect holeRect{};
};

}  // namespace com::tarnwick::varrow::gameplay
