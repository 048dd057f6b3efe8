#pragma once
// Where a UI element sits: a rectangle placed inside its parent's rectangle by anchors, a pivot,
// an anchored position and a size delta. Offsets are in canvas units (the 1080 x 1920 reference
// resolution); the canvas scale turns them into screen pixels.
//
// The parent's rectangle is that of the nearest ancestor with a RectTransform (objects without
// one pass their parent's rectangle through); the outermost Canvas of the chain stands for the
// whole screen. The object's Transform localScale scales its rectangle (and everything under it)
// about the pivot; the Transform's position is not used by the UI.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas;
class SceneObject;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // Fractions of the parent's rectangle: (0, 0) bottom left, (1, 1) top right. Equal anchors
    // pin the element to a point; different ones stretch it with the parent.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The point of the element's own rectangle that the anchored position places, and the centre
    // of its scale (fractions of its own size, (0, 0) bottom left).
    Vec2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchor reference point, canvas units (y up).
    Vec2 anchoredPosition{};
    // The size minus the anchors' span: equal to the size when the anchors are equal. Canvas units.
    Vec2 sizeDelta{100, 100};

    // The rectangle on screen: pixels, bottom-left origin (as engine::Input), after every scale
    // on the way up (canvas scale, parents' and own localScale).
    Rect ScreenRect() const;
    // The element's own size in its own canvas units, before its localScale.
    Vec2 Size() const;
    // Screen pixels per canvas unit of this element's offsets (the canvas scale times the parents'
    // localScale), per axis. Divide a pixel distance by it to get anchoredPosition units.
    Vec2 PixelsPerUnit() const;
    // The outermost canvas above (or on) this object; nullptr when there is none.
    Canvas* RootCanvas() const;

    // --- layout helpers -----------------------------------------------------------------------
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Pins the element to one point of its parent (also its pivot), at pos with size.
    // E.g. Pin({0.5f, 1}, {0, -40}, {600, 120}): top centre, 40 units below the top edge.
    void Pin(Vec2 anchorAndPivot, Vec2 pos, Vec2 size);
    // Fills the parent, inset on every side by `inset` canvas units.
    void StretchFill(float inset = 0) { Stretch(inset, inset, inset, inset); }
    // Fills the parent with the given margins (canvas units).
    void Stretch(float left, float bottom, float right, float top);
    // Stretches across the parent's width at the top (or bottom) edge with a fixed height.
    void StretchTop(float height, float inset = 0);
    void StretchBottom(float height, float inset = 0);
    // The lower-left and upper-right corners relative to the anchors, canvas units.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Sets the size along one axis keeping the anchors (adjusts sizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // A rectangle and the pixels per unit of the offsets below it, for walks that go top down.
    struct Frame {
        Rect px;     // screen pixels, bottom-left origin
        Vec2 scale;  // pixels per canvas unit of the children's offsets
    };
    // This element's frame inside its parent's frame.
    Frame Place(const Frame& parent) const;
    // The frame an object hands to its children (walks the chain up to the outermost canvas).
    static Frame FrameOf(const SceneObject& object);
};

}  // namespace engine
