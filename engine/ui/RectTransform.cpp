/*
 * Turns anchors, pivot, offsets and scales into screen rectangles, and offers helpers that set
 * those fields for common layouts. Nothing is cached: each query goes through Resolve(), which
 * collects the ancestors and then applies Place() from the top down. Sizes in canvas units are
 * carried alongside the pixel frame, because localScale changes the frame but not the units.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

struct Resolved {
    RectTransform::Frame frame;  // what the object hands to its children
    Vec2 units;                  // the object's own size, canvas units
};

// Walks from the outermost canvas (or the root) down to `object` and returns its frame.
Resolved Resolve(const SceneObject& object) {
    // Keeps its storage between calls on a thread, so it must be cleared of the previous chain
    // first.
    thread_local std::vector<const SceneObject*> chain;
    chain.clear();
    size_t top = SIZE_MAX;  // index of the outermost canvas in chain
    const Canvas* canvas = nullptr;
    // Index 0 is the object and the last index is the root. The walk goes on past a canvas so that
    // top ends at the outermost one.
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) {
            top = chain.size();
            canvas = c;
        }
        chain.push_back(o);
    }
    Resolved r;
    size_t next;  // the first chain index (from the top) still to place
    if (canvas) {
        r.frame = canvas->RootFrame();
        r.units = canvas->Size();
        // With top at 2, the loop places indexes 1 and 0. When the object is itself the outermost
        // canvas, top is 0 and nothing more is placed.
        next = top;  // the canvas itself is the frame
    } else {
        const Engine& e = object.engine();
        r.frame = {{0, 0, static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight())}, {1, 1}};
        r.units = {r.frame.px.w, r.frame.px.h};
        next = chain.size();
    }
    while (next-- > 0) {
        const RectTransform* rt = chain[next]->GetComponent<RectTransform>();
        if (!rt) continue;  // passes its parent's rectangle through
        r.units = {(rt->anchorMax.x - rt->anchorMin.x) * r.units.x + rt->sizeDelta.x,
                   (rt->anchorMax.y - rt->anchorMin.y) * r.units.y + rt->sizeDelta.y};
        r.frame = rt->Place(r.frame);
    }
    return r;
}

}  // namespace

// For a parent of 1080 x 1920 at scale 1, anchors and pivot (0.5, 1), position (0, -40), size
// (600, 120) and no extra scaling, the pivot lands at (540, 1880) and the rectangle starts at
// (240, 1760).
RectTransform::Frame RectTransform::Place(const Frame& p) const {
    const float minX = p.px.x + anchorMin.x * p.px.w, maxX = p.px.x + anchorMax.x * p.px.w;
    const float minY = p.px.y + anchorMin.y * p.px.h, maxY = p.px.y + anchorMax.y * p.px.h;
    const float sizeX = maxX - minX + sizeDelta.x * p.scale.x;
    const float sizeY = maxY - minY + sizeDelta.y * p.scale.y;
    // The anchor reference point lies between the two anchors at the pivot's fraction; with equal
    // anchors it is the anchor itself.
    const float pivotX = Lerp(minX, maxX, pivot.x) + anchoredPosition.x * p.scale.x;
    const float pivotY = Lerp(minY, maxY, pivot.y) + anchoredPosition.y * p.scale.y;
    const Vec3 ls = transform().LocalScale();
    float w = sizeX * ls.x, h = sizeY * ls.y;
    // The corner is found from the already scaled size, which keeps the pivot still while the
    // rectangle grows or shrinks around it.
    float x = pivotX - pivot.x * w, y = pivotY - pivot.y * h;
    // A negative localScale gives a negative size. The same span is rewritten with a positive one:
    // x 300 and w -100 become x 200 and w 100.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return {{x, y, w, h}, {p.scale.x * std::fabs(ls.x), p.scale.y * std::fabs(ls.y)}};
}

RectTransform::Frame RectTransform::FrameOf(const SceneObject& object) { return Resolve(object).frame; }

Rect RectTransform::ScreenRect() const { return Resolve(sceneObject()).frame.px; }

Vec2 RectTransform::Size() const { return Resolve(sceneObject()).units; }

// An element's offsets are measured in its parent's units, so its own localScale is left out. A
// root canvas has no such parent frame and reports its own scale.
Vec2 RectTransform::PixelsPerUnit() const {
    if (const Canvas* c = GetComponent<Canvas>(); c && c->IsRootCanvas()) return c->RootFrame().scale;
    if (const SceneObject* parent = sceneObject().Parent()) return Resolve(*parent).frame.scale;
    return {1, 1};
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const SceneObject* o = &sceneObject(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::Pin(Vec2 anchorAndPivot, Vec2 pos, Vec2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = pos;
    sizeDelta = size;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // Offsets are measured from the anchors with x right and y up, so the right and top margins
    // become negative. The pivot is kept.
    SetOffsets({left, bottom}, {-right, -top});
}

void RectTransform::StretchTop(float height, float inset) {
    anchorMin = {0, 1};
    anchorMax = {1, 1};
    pivot = {0.5f, 1};
    // The inset is taken from both sides: 20 in a parent 1080 wide leaves 1040. With the pivot on
    // the top edge, the position below then moves the element down by the same inset.
    sizeDelta = {-2 * inset, height};
    anchoredPosition = {0, -inset};
}

void RectTransform::StretchBottom(float height, float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 0};
    pivot = {0.5f, 0};
    sizeDelta = {-2 * inset, height};
    // The pivot is on the bottom edge here, so a positive y lifts the element away from it.
    anchoredPosition = {0, inset};
}

Vec2 RectTransform::OffsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::OffsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Inverse of OffsetMin() and OffsetMax(). Offsets (20, 30) and (-40, -50) with a centred pivot
// give sizeDelta (-60, -80) and position (-10, -10).
void RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    // Has to come first, since the position is computed from the new sizeDelta.
    sizeDelta = offsetMax - offsetMin;
    anchoredPosition = {offsetMin.x + sizeDelta.x * pivot.x, offsetMin.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vec2 parentUnits;
    if (const Canvas* c = GetComponent<Canvas>(); c && c->IsRootCanvas())
        parentUnits = c->Size();
    else if (const SceneObject* parent = sceneObject().Parent())
        parentUnits = Resolve(*parent).units;
    else
        parentUnits = {static_cast<float>(engine().ScreenWidth()), static_cast<float>(engine().ScreenHeight())};
    // Solves the size formula for sizeDelta: size 600 with anchors 0 to 1 in a parent 1080 wide
    // gives -480. The anchored position is untouched, so the element grows or shrinks about its
    // pivot.
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * parentUnits.x;
    else
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * parentUnits.y;
}

}  // namespace engine
