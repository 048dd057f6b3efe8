/*
 * Turns touches, wheel notches and a hover point into presses, clicks, list drags and scrolls on
 * UI objects, and keeps the UI laid out. One call of Process goes through the whole chain: layout,
 * then fingers, then queued scrolls, then hover, then button visuals, each step relying on the
 * ones before it. Every hit goes through one raycast that finds the topmost graphic, after which
 * the parents are climbed to the nearest enabled handler. Canvases, buttons and layouts register
 * themselves as weak-style references that are pruned on use, while each finger's press and drag
 * state lives on between calls.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {

// A null or already listed item changes nothing. Dead entries are swept before an insert, so a
// list does not keep growing as objects come and go.
template <typename T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    if (!item) return;
    for (const Ref<T>& r : list)
        if (r.Get() == item) return;
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    list.emplace_back(item);
}

// The nearest T on the object or above it that is active and enabled.
template <typename T>
T* HandlerAbove(SceneObject* object) {
    // A disabled or inactive T does not stop the climb: a click on a disabled button nested in an
    // enabled one goes to the outer one. A null object gives nullptr, so a raycast that hit
    // nothing can be passed straight in.
    for (SceneObject* o = object; o; o = o->Parent())
        if (T* t = o->GetComponent<T>(); t && t->IsActiveAndEnabled()) return t;
    return nullptr;
}

// Counts the parents: a root is 0, and a row in a panel in a root is 2.
int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

}  // namespace

EventSystem::EventSystem(Engine& e) : engine(e) {}
EventSystem::~EventSystem() = default;

void EventSystem::Register(Canvas* canvas) { AddOnce(canvases, canvas); }
void EventSystem::Register(Button* button) { AddOnce(buttons, button); }
void EventSystem::Register(LayoutGroup* group) { AddOnce(layoutGroups, group); }
void EventSystem::Register(OrientationLayout* layout) { AddOnce(orientationLayouts, layout); }

// The result is a member buffer refilled by the next call, so a caller that runs other code while
// iterating has to copy it.
const std::vector<Canvas*>& EventSystem::CanvasesInDrawOrder() const {
    std::erase_if(canvases, [](const Ref<Canvas>& r) { return !r; });
    drawOrder.clear();
    for (const Ref<Canvas>& r : canvases) {
        Canvas* c = r.Get();
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) drawOrder.push_back(c);
    }
    // Back to front. Serial settles ties because std::sort does not keep equal elements in order:
    // (order, serial) pairs (1,4), (0,9), (1,2) come out as (0,9), (1,2), (1,4).
    std::sort(drawOrder.begin(), drawOrder.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->Serial() < b->Serial();
    });
    return drawOrder;
}

void EventSystem::UpdateLayout() {
    // The screen's shape first: it places the groups themselves. A copy, as switching a group on
    // registers it.
    std::erase_if(orientationLayouts, [](const Ref<OrientationLayout>& r) { return !r; });
    if (!orientationLayouts.empty()) {
        orientationScratch.assign(orientationLayouts.begin(), orientationLayouts.end());
        for (const Ref<OrientationLayout>& r : orientationScratch)
            if (r && r->IsActiveAndEnabled()) r->Apply();
    }
    // Read after the orientation layouts have run, so groups they switched on take part in this
    // same pass.
    std::erase_if(layoutGroups, [](const Ref<LayoutGroup>& r) { return !r; });
    if (layoutGroups.empty()) return;
    layoutScratch.clear();
    for (const Ref<LayoutGroup>& r : layoutGroups)
        if (r->IsActiveAndEnabled()) layoutScratch.emplace_back(Depth(r->sceneObject()), r.Get());
    // Inner groups first, so an outer group sees the sizes they fitted to.
    std::stable_sort(layoutScratch.begin(), layoutScratch.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Depths 1, 3, 2 are rebuilt as 3, 2, 1; groups of equal depth keep their registration order.
    for (auto& [depth, group] : layoutScratch) group->Rebuild();
}

// --- raycasts ----------------------------------------------------------------------------------

void EventSystem::Raycast(Vec2 point, std::vector<RaycastResult>* out, bool firstOnly, bool& hit) const {
    hit = false;
    // Canvases topmost first; inside one canvas the later-drawn element is on top.
    const std::vector<Canvas*> order = CanvasesInDrawOrder();  // a copy: listeners may add canvases
    std::vector<RaycastResult> inCanvas;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas* canvas = *it;
        inCanvas.clear();
        // The walk visits elements in draw order, so the topmost hit of a canvas is known only
        // once the walk is over.
        uiwalk::Walk(*canvas, [&](const uiwalk::Node& n, Graphic& g) {
            if (!g.raycastTarget || !n.raycasts) return;
            if (n.clipped && !n.clip.Contains(point)) return;
            if (!g.HitTest(point, n.frame.px)) return;
            inCanvas.push_back({n.object, &g, canvas, point});
        });
        if (inCanvas.empty()) continue;
        hit = true;
        // Canvases further back are not walked once one canvas has a hit. With a null out the
        // caller learns just whether there was one.
        if (firstOnly) {
            if (out) out->push_back(inCanvas.back());
            return;
        }
        // Appended in reverse, so hits drawn as A, B, C are reported as C, B, A and the whole list
        // runs topmost first.
        if (out) out->insert(out->end(), inCanvas.rbegin(), inCanvas.rend());
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<RaycastResult> out;
    bool hit = false;
    Raycast(screenPoint, &out, false, hit);
    return out;
}

bool EventSystem::IsPointerOverUI(Vec2 screenPoint) const {
    bool hit = false;
    Raycast(screenPoint, nullptr, true, hit);
    return hit;
}

SceneObject* EventSystem::TopmostAt(Vec2 screenPoint) const {
    std::vector<RaycastResult> out;
    bool hit = false;
    Raycast(screenPoint, &out, true, hit);
    return out.empty() ? nullptr : out.front().sceneObject;
}

// --- selection, hover, wheel -------------------------------------------------------------------

SceneObject* EventSystem::CurrentSelected() const {
    // The stored selection is hidden, not cleared, while its object is inactive: it is reported
    // again if the object comes back before another selection replaces it.
    SceneObject* o = selected.Get();
    return (o && !o->DestroyPending() && o->ActiveInHierarchy()) ? o : nullptr;
}

void EventSystem::SetSelected(SceneObject* object) { selected = object; }

void EventSystem::Deselect(const SceneObject* object) {
    if (object && selected.Get() == object) selected = nullptr;
}

// Held until Process, which looks up the list under the point after layout and finger handling.
void EventSystem::QueueScroll(Vec2 screenPoint, Vec2 delta) { scrolls.push_back({screenPoint, delta}); }

bool EventSystem::IsPressing(const Button* button) const {
    if (!button) return false;
    // A finger that slides off its button stops counting as pressing, and counts again when it
    // slides back, since press is kept and only inside changes.
    return std::any_of(pointers.begin(), pointers.end(), [button](const Pointer& p) { return p.inside && p.press.Get() == button; });
}

bool EventSystem::IsHovering(const Button* button) const { return button && hovered.Get() == button; }

// --- pointers ----------------------------------------------------------------------------------

void EventSystem::PointerDown(Pointer& p) {
    SceneObject* top = TopmostAt(p.position);
    Button* button = HandlerAbove<Button>(top);
    // Press and drag are both armed from the same hit, so a finger on a button inside a list can
    // still become either a click or a scroll; the distance travelled decides.
    p.press = button;
    p.inside = button != nullptr;
    p.drag = HandlerAbove<ScrollRect>(top);
    p.dragging = false;
    if (ScrollRect* s = p.drag.Get()) s->StopMovement();  // a finger on a gliding list stops it
    // Pressing a control selects it; pressing anything else clears the selection.
    selected = (button && button->IsInteractable()) ? &button->sceneObject() : nullptr;
}

void EventSystem::BeginDragIfFar(Pointer& p) {
    if (p.dragging) return;
    ScrollRect* s = p.drag.Get();
    if (!s || !s->IsActiveAndEnabled() || s->Dragging()) return;  // one finger drags a list at a time
    const Vec2 travel = p.position - p.pressPosition;
    // The threshold is set in points and compared in pixels: a dragThreshold of 10 at 2 pixels per
    // point needs 20 pixels of travel.
    const float threshold = dragThreshold * engine.input().PixelsPerPoint();
    if (travel.Length() < threshold) return;
    p.dragging = true;
    // The finger scrolls now: it no longer clicks, and the control it landed on was not chosen.
    if (Button* b = p.press.Get()) Deselect(&b->sceneObject());
    p.press = nullptr;
    p.inside = false;
    // The drag starts where the finger crossed the threshold, not where it landed. Pressed at
    // (100,100), now at (100,150) with a threshold of 20, it begins at (100,120), so the Drag that
    // follows covers 30 pixels and the list does not jump by the threshold.
    s->BeginDrag(p.pressPosition + travel.Normalized() * threshold);
}

void EventSystem::PointerMove(Pointer& p) {
    BeginDragIfFar(p);
    if (p.dragging) {
        if (ScrollRect* s = p.drag.Get()) s->Drag(p.position);
        return;
    }
    if (Button* b = p.press.Get()) p.inside = HandlerAbove<Button>(TopmostAt(p.position)) == b;
}

void EventSystem::PointerUp(Pointer& p, bool cancelled) {
    // The last stretch of a quick flick may arrive with the release itself; checking here makes it
    // a scroll instead of a click.
    if (!cancelled) BeginDragIfFar(p);
    if (p.dragging) {
        if (ScrollRect* s = p.drag.Get()) {
            if (!cancelled) s->Drag(p.position);
            s->EndDrag();
        }
        p.dragging = false;
        return;
    }
    Button* b = p.press.Get();
    // Cleared before Click, so a click listener that asks IsPressing no longer sees this finger.
    p.press = nullptr;
    p.inside = false;
    if (cancelled || !b) return;
    // Tested afresh at the release position, as inside dates from the last move. The click needs
    // the same button that was pressed.
    if (HandlerAbove<Button>(TopmostAt(p.position)) == b) b->Click();
}

void EventSystem::Process() {
    // Comes before any raycast, so hits are tested against the current layout.
    UpdateLayout();
    for (Pointer& p : pointers) p.seen = false;
    for (const Touch& t : engine.input().Touches()) {
        auto it = std::find_if(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.fingerId == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            if (it == pointers.end()) {
                pointers.push_back({});
                // push_back may reallocate the vector, so the iterator is taken again.
                it = pointers.end() - 1;
            }
            *it = {};
            it->fingerId = t.fingerId;
            it->pressPosition = it->position = t.position;
            it->seen = true;
            PointerDown(*it);
            continue;
        }
        if (it == pointers.end()) continue;  // a finger that went down before we were listening
        it->seen = true;
        it->position = t.position;
        switch (t.phase) {
            case TouchPhase::Moved: PointerMove(*it); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: PointerUp(*it, false); break;
            case TouchPhase::Canceled: PointerUp(*it, true); break;
            case TouchPhase::Began: break;
        }
        // Marks the finger for removal below; PointerUp has already ended its drag.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) it->seen = false;
    }
    // Fingers that ended (or vanished) are forgotten.
    for (Pointer& p : pointers)
        if (!p.seen && p.dragging)
            if (ScrollRect* s = p.drag.Get()) s->EndDrag();
    // A finger missing from the touches also goes here: its drag was ended just above, and its
    // press is dropped without a click.
    std::erase_if(pointers, [](const Pointer& p) { return !p.seen; });

    // The mouse wheel scrolls the list under the pointer, as a queued scroll does.
    if (const Input& in = engine.input(); in.WheelNotches() != 0) scrolls.push_back({in.WheelPosition(), {0, in.WheelNotches()}});
    // A scroll with no list under its point is dropped, as the queue is emptied either way.
    for (const Scroll& s : scrolls)
        if (ScrollRect* target = HandlerAbove<ScrollRect>(TopmostAt(s.point))) target->ScrollBy(s.delta);
    scrolls.clear();

    // Looked up after the scrolls, so a button that moved under a resting pointer becomes the
    // hovered one.
    hovered = hoverPoint ? HandlerAbove<Button>(TopmostAt(*hoverPoint)) : nullptr;

    // Button states last, so they show this frame's presses.
    std::erase_if(buttons, [](const Ref<Button>& r) { return !r; });
    // A separate copy, because a refresh may register buttons and change the list being walked.
    // Each one is checked again before its turn, and SafeCall keeps one failing refresh from
    // stopping the rest.
    buttonScratch.clear();
    for (const Ref<Button>& r : buttons) buttonScratch.push_back(r.Get());
    for (Button* b : buttonScratch)
        if (b->IsAlive() && b->IsActiveAndEnabled()) engine.SafeCall(b, "DoStateTransition", [b] { b->RefreshState(); });
}

}  // namespace engine
