#pragma once
// The root of a UI: a screen-space overlay whose rectangle is the whole screen. Its children are
// laid out in canvas units of a reference resolution (1080 x 1920, portrait) scaled to the screen.
// Canvases draw after the world, lowest sortingOrder first; a canvas below another canvas is an
// ordinary part of the outer one.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas : public Component {
public:
    using Requires = engine::Requires<RectTransform>;

    enum class ScaleMode {
        ConstantPixelSize,   // one canvas unit is `scaleFactor` pixels
        ScaleWithScreenSize  // the reference resolution is fitted to the screen (see screenMatchMode)
    };
    enum class ScreenMatchMode {
        // The whole reference area stays visible: scale = min(w / refW, h / refH); the canvas
        // grows along the other axis. Keeps a portrait HUD readable on phones and wide windows.
        Expand,
        // The reference area covers the screen: scale = max(w / refW, h / refH) (parts may be cut).
        Shrink,
        // A log-space blend of matching the width (0) and the height (1): matchWidthOrHeight.
        MatchWidthOrHeight,
        // As Expand for the screen turned upright: scale = min(short side / refW, long side /
        // refH). A portrait screen is as with Expand; a landscape one keeps the size the same
        // window shows in portrait, so a HUD does not shrink when the window turns wide.
        ExpandUpright,
    };

    Vec2 referenceResolution{1080, 1920};
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;  // 0 width .. 1 height (MatchWidthOrHeight only)
    float scaleFactor = 1;         // pixels per unit (ConstantPixelSize only)
    int sortingOrder = 0;          // higher draws later (on top) and is hit first

    // Pixels per canvas unit at the current screen size (never below a tiny positive value).
    float ScaleFactor() const;
    // The canvas's size in canvas units: the screen divided by the scale factor.
    Vec2 Size() const;
    // The whole screen in pixels, bottom-left origin.
    Rect ScreenRect() const;
    // The frame the canvas hands to its children (the screen at ScaleFactor()).
    RectTransform::Frame RootFrame() const;
    // True when no ancestor carries a Canvas too (only such canvases draw on their own).
    bool IsRootCanvas() const;
    // Order of creation among canvases: ties of sortingOrder draw in this order.
    uint64_t Serial() const { return serial; }

    void Awake() override;
    void OnEnable() override;

private:
    uint64_t serial = 0;
};

}  // namespace engine
