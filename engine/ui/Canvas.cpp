/*
 * Works out how many pixels one canvas unit covers and derives the canvas size and the children's
 * root frame from it. ScaleFactor reads the screen size on every call and caches nothing, so Size
 * and RootFrame follow a resized window. Awake and OnEnable both register the canvas with the
 * event system.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/EventSystem.h"

namespace engine {
namespace {
uint64_t nextSerial = 0;
constexpr float MIN_SCALE = 1e-4f;
}  // namespace

void Canvas::Awake() {
    serial = ++nextSerial;
    engine().ui().Register(this);
}

void Canvas::OnEnable() { engine().ui().Register(this); }

float Canvas::ScaleFactor() const {
    const float w = static_cast<float>(engine().ScreenWidth());
    const float h = static_cast<float>(engine().ScreenHeight());
    float s = scaleFactor;
    if (scaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
        const float sx = w / referenceResolution.x;
        const float sy = h / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::Expand: s = std::min(sx, sy); break;
            case ScreenMatchMode::Shrink: s = std::max(sx, sy); break;
            case ScreenMatchMode::ExpandUpright:
                // On a 1920 x 1080 window with a 1080 x 1920 reference both ratios are 1, where
                // Expand would give 0.5625.
                s = std::min(std::min(w, h) / referenceResolution.x, std::max(w, h) / referenceResolution.y);
                break;
            case ScreenMatchMode::MatchWidthOrHeight: {
                const float t = Clamp01(matchWidthOrHeight);
                // Halfway between ratios 2 and 0.5 the logs 1 and -1 average to 0, a scale of 1; a
                // plain mean would give 1.25.
                s = std::exp2(Lerp(std::log2(sx), std::log2(sy), t));
                break;
            }
        }
    }
    // The floor keeps the divisions in Size finite when the scale comes out as zero.
    if (!(s > MIN_SCALE)) s = MIN_SCALE;  // also catches NaN
    return s;
}

Vec2 Canvas::Size() const {
    const float s = ScaleFactor();
    return {static_cast<float>(engine().ScreenWidth()) / s, static_cast<float>(engine().ScreenHeight()) / s};
}

Rect Canvas::ScreenRect() const {
    return {0, 0, static_cast<float>(engine().ScreenWidth()), static_cast<float>(engine().ScreenHeight())};
}

RectTransform::Frame Canvas::RootFrame() const {
    const float s = ScaleFactor();
    return {ScreenRect(), {s, s}};
}

bool Canvas::IsRootCanvas() const {
    for (const SceneObject* o = sceneObject().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace engine
