#pragma once
// Internal to the UI: the depth-first walk over one canvas that drawing and raycasts share, so
// both see the same rectangles, alphas and clipping. Parent before children, children in sibling
// order: the order things are drawn in.
#include <algorithm>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine::uiwalk {

struct Node {
    SceneObject* object = nullptr;
    RectTransform::Frame frame;  // the object's rectangle and its children's pixels per unit
    float alpha = 1;             // product of the CanvasGroup alphas above (and on) it
    bool raycasts = true;        // no CanvasGroup above blocks raycasts
    bool clipped = false;        // inside a RectMask2D: only `clip` shows and catches pointers
    Rect clip;                   // pixels, bottom-left origin
    float rotation = 0;          // degrees about z, summed down the UI tree (drawing only)
};

inline Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

template <typename Visit>
void WalkObject(SceneObject& o, const Node& parent, const Canvas* rootCanvas, Visit& visit) {
    if (o.DestroyPending() || !o.ActiveSelf()) return;
    Node n = parent;
    n.object = &o;
    RectTransform* rt = nullptr;
    const CanvasGroup* group = nullptr;
    bool mask = false;
    int graphics = 0;
    for (const auto& owned : o.Components()) {
        Component* c = owned.get();
        if (!rt)
            if (auto* r = dynamic_cast<RectTransform*>(c)) {
                rt = r;
                continue;
            }
        if (dynamic_cast<Graphic*>(c)) {
            ++graphics;
            continue;
        }
        if (!group)
            if (auto* g = dynamic_cast<const CanvasGroup*>(c); g && g->Enabled()) {
                group = g;
                continue;
            }
        if (!mask && dynamic_cast<const RectMask2D*>(c) && c->Enabled()) mask = true;
    }
    if (rootCanvas)
        n.frame = rootCanvas->RootFrame();
    else if (rt)
        n.frame = rt->Place(parent.frame);
    if (n.frame.scale.x <= 0 || n.frame.scale.y <= 0) return;  // scaled to nothing: nothing below shows
    if (!rootCanvas) {
        const Quat q = o.transform().LocalRotation();
        if (q.x != 0 || q.y != 0 || q.z != 0) n.rotation += o.transform().LocalEulerAngles().z;
    }
    if (group) {
        if (group->ignoreParentGroups) {
            n.alpha = group->alpha;
            n.raycasts = group->blocksRaycasts;
        } else {
            n.alpha *= group->alpha;
            n.raycasts = n.raycasts && group->blocksRaycasts;
        }
    }
    if (mask) {
        n.clip = n.clipped ? Intersect(n.clip, n.frame.px) : n.frame.px;
        n.clipped = true;
    }
    if (n.clipped && (n.clip.w <= 0 || n.clip.h <= 0)) return;  // clipped away entirely
    if (graphics > 0)
        for (const auto& owned : o.Components())
            if (auto* g = dynamic_cast<Graphic*>(owned.get()); g && g->IsActiveAndEnabled()) visit(n, *g);
    for (SceneObject* child : o.Children()) WalkObject(*child, n, nullptr, visit);
}

// Calls visit(const Node&, Graphic&) for every enabled graphic of every active object under the
// canvas (the canvas's object included), in draw order.
template <typename Visit>
void Walk(Canvas& canvas, Visit&& visit) {
    Node root;
    WalkObject(canvas.sceneObject(), root, &canvas, visit);
}

}  // namespace engine::uiwalk
