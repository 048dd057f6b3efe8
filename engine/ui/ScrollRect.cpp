/*
 * Moves a content rectangle behind a masked viewport in answer to drags, wheel turns and requested
 * positions. A move is first worked out as a position in canvas units; under Clamped movement
 * Offset() measures the gap it would open at an edge, and the position is corrected by that
 * amount. Drag() does nothing without a BeginDrag() before it. LateUpdate() measures the speed
 * during a drag and, once EndDrag() has been called, lets the content glide on with it.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {
constexpr float EPSILON = 0.001f;  // pixels: closer than this counts as inside

float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
float Low(const Rect& r, int axis) { return axis == 0 ? r.x : r.y; }
float Span(const Rect& r, int axis) { return axis == 0 ? r.w : r.h; }
}  // namespace

void ScrollRect::Awake() { EnsureMask(); }

void ScrollRect::Start() {
    EnsureMask();  // the viewport may have been wired after Awake
    if (!content) Log::Warning("ScrollRect '" + sceneObject().name + "' has no content; it does not scroll");
}

void ScrollRect::OnEnable() { EnsureMask(); }

void ScrollRect::OnDisable() {
    dragging = false;
    // Keeps the first drag frame after re-enabling from measuring a speed against an old position.
    hasPrevious = false;
    velocity = {};
}

// Runs from several lifecycle calls, so it looks for a mask before adding one.
void ScrollRect::EnsureMask() {
    RectTransform* view = View();
    if (view && !view->GetComponent<RectMask2D>()) view->sceneObject().AddComponent<RectMask2D>();
}

// Without a viewport, the object's own rectangle serves as the view.
RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// Returns the correction, in canvas units, that would bring the content back to the view's edges
// if it stood at `position`; zero on an axis that is disabled or already fits.
Vec2 ScrollRect::Offset(Vec2 position) const {
    RectTransform* c = content.Get();
    RectTransform* view = View();
    if (!c || !view) return {};
    const Vec2 ppu = c->PixelsPerUnit();
    const Rect viewPx = view->ScreenRect();
    Rect contentPx = c->ScreenRect();
    // Shifts the measured rectangle to the proposed position without touching the content itself.
    contentPx.x += (position.x - c->anchoredPosition.x) * ppu.x;
    contentPx.y += (position.y - c->anchoredPosition.y) * ppu.y;
    Vec2 offset{};
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        const float scale = Get(ppu, axis);
        if (scale <= 0) continue;
        float min = Low(contentPx, axis), max = min + Span(contentPx, axis);
        const float viewMin = Low(viewPx, axis), viewMax = viewMin + Span(viewPx, axis);
        // Content smaller than the view: treat it as grown about its pivot, so it rests where its
        // pivot says (a top-pivoted list sits at the top).
        const float spare = (viewMax - viewMin) - (max - min);
        if (spare > 0) {
            min -= spare * Get(c->pivot, axis);
            max += spare * (1 - Get(c->pivot, axis));
        }
        // The span is now at least the view's, so at most one edge can be inside. With a view of 0
        // to 500 and content at 100 to 900, toMin is -100, which at scale 2 gives an offset of -50
        // units.
        const float toMin = viewMin - min;  // < 0: the content's low edge is inside the view
        const float toMax = viewMax - max;  // > 0: the content's high edge is inside the view
        float px = 0;
        if (toMin < -EPSILON)
            px = toMin;
        else if (toMax > EPSILON)
            px = toMax;
        Set(offset, axis, px / scale);
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // A disabled axis keeps its present value, whatever the caller asked for.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    c->anchoredPosition = position;
}

void ScrollRect::ClampNow() {
    RectTransform* c = content.Get();
    if (!c || movementType != MovementType::Clamped) return;
    SetContentPosition(c->anchoredPosition + Offset(c->anchoredPosition));
}

void ScrollRect::BeginDrag(Vec2 screenPoint) {
    RectTransform* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    dragging = true;
    velocity = {};
    pointerStart = screenPoint;
    // Drag() works from these two starting points and adds up no steps, so clamping one frame
    // leaves no error in the next.
    contentStart = c->anchoredPosition;
}

void ScrollRect::Drag(Vec2 screenPoint) {
    RectTransform* c = content.Get();
    if (!c || !dragging) return;
    const Vec2 ppu = c->PixelsPerUnit();
    const Vec2 moved = screenPoint - pointerStart;
    Vec2 position = contentStart;
    // Pixels become canvas units here; an axis with no scale stays where the drag began.
    if (ppu.x > 0) position.x += moved.x / ppu.x;
    if (ppu.y > 0) position.y += moved.y / ppu.y;
    // After the pointer overshoots an end, the content rests there until the pointer comes back
    // past the point where it stopped.
    if (movementType == MovementType::Clamped) position = position + Offset(position);
    SetContentPosition(position);
}

void ScrollRect::EndDrag() { dragging = false; }

void ScrollRect::ScrollBy(Vec2 wheelDelta) {
    RectTransform* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    Vec2 delta{wheelDelta.x, -wheelDelta.y};  // a wheel turned away brings the start into view
    if (vertical && !horizontal) {
        // With one axis enabled, the stronger wheel direction drives it: a wheel delta of (3, 1)
        // on a vertical list becomes (3, -1) and then y = 3.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    } else if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 position = c->anchoredPosition + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) position = position + Offset(position);
    // Stops a glide still under way, which would otherwise add to the wheel step.
    velocity = {};
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    // Lists filled this frame get their final size before the bounds are taken.
    if (LayoutGroup* g = c->GetComponent<LayoutGroup>(); g && g->IsActiveAndEnabled()) g->Rebuild();
    const float dt = engine().time.unscaledDeltaTime;
    Vec2 position = c->anchoredPosition;
    if (!dragging) {
        const Vec2 offset = Offset(position);
        for (int axis = 0; axis < 2; ++axis) {
            if (!(axis == 0 ? horizontal : vertical)) {
                Set(velocity, axis, 0);
                continue;
            }
            // Content already out of bounds, for example after a list shrank, is put back at once
            // and does not glide this frame.
            if (movementType == MovementType::Clamped && Get(offset, axis) != 0) {
                Set(position, axis, Get(position, axis) + Get(offset, axis));
                Set(velocity, axis, 0);
            } else if (inertia && dt > 0) {
                // The rate is the share of speed left after one second, raised to dt so the frame
                // rate does not matter: 1000 at rate 0.25 falls to 500 after half a second.
                // Clamping to 1 keeps the speed from growing.
                float v = Get(velocity, axis) * std::pow(Clamp01(decelerationRate), dt);
                // Decay alone would only creep towards zero, so anything slower than one unit per
                // second counts as stopped.
                if (std::fabs(v) < 1) v = 0;
                Set(velocity, axis, v);
                Set(position, axis, Get(position, axis) + v * dt);
            } else if (!inertia) {
                Set(velocity, axis, 0);
            }
        }
        if (movementType == MovementType::Clamped) {
            // Glided into an end: stop there.
            const Vec2 back = Offset(position);
            if (back.x != 0) velocity.x = 0;
            if (back.y != 0) velocity.y = 0;
            position = position + back;
        }
        if (!(position == c->anchoredPosition)) SetContentPosition(position);
    } else if (inertia && dt > 0 && hasPrevious) {
        const Vec2 measured = (position - previousPosition) / dt;
        // Blends in each frame's speed by its length, and takes it whole from 0.1 seconds up.
        // Holding the pointer still before release lets the speed drain away, so the content does
        // not fly off.
        const float k = Clamp01(dt * 10);
        velocity = {Lerp(velocity.x, measured.x, k), Lerp(velocity.y, measured.y, k)};
    }
    // Read back from the content, not from the local position, because a disabled axis may have
    // refused the change.
    previousPosition = c->anchoredPosition;
    hasPrevious = true;
}

Vec2 ScrollRect::NormalizedPosition() const {
    RectTransform* c = content.Get();
    RectTransform* view = View();
    if (!c || !view) return {};
    const Rect contentPx = c->ScreenRect();
    const Rect viewPx = view->ScreenRect();
    Vec2 out{};
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = Span(contentPx, axis) - Span(viewPx, axis);
        // How far the content reaches below or left of the view. A view of 0 to 500 over content
        // at -300 to 500 has 300 hidden and 300 below, so y is 1, the top; content at 0 to 800
        // gives 0, the bottom.
        const float below = Low(viewPx, axis) - Low(contentPx, axis);
        if (hidden <= EPSILON)
            Set(out, axis, axis == 0 ? 0.0f : 1.0f);  // all of it shows: at the start
        else
            Set(out, axis, below / hidden);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
    RectTransform* c = content.Get();
    RectTransform* view = View();
    if (!c || !view) return;
    const Rect contentPx = c->ScreenRect();
    const Rect viewPx = view->ScreenRect();
    const Vec2 ppu = c->PixelsPerUnit();
    Vec2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        if (Get(ppu, axis) <= 0) continue;
        const float hidden = Span(contentPx, axis) - Span(viewPx, axis);
        // Reverses NormalizedPosition(): value 0.5 with 300 hidden and the view starting at 0 puts
        // the content's low edge at -150. The distance from the present edge is then added in
        // canvas units.
        const float wantedStart = Low(viewPx, axis) - Get(value, axis) * hidden;
        Set(position, axis, Get(position, axis) + (wantedStart - Low(contentPx, axis)) / Get(ppu, axis));
    }
    // Both axes are set as asked; a disabled axis is not scrolled.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    c->anchoredPosition = position;
    // ClampNow() starts from the stored position, so the write above has to come first.
    if (movementType == MovementType::Clamped) ClampNow();
    // A glide left running would carry the content away from the requested place.
    velocity = {};
}

void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }

}  // namespace engine
