#pragma once
// The UI event system: lists the UI elements under a screen point (topmost first) and routes the
// frame's touches to buttons and scroll areas. The engine calls Process() once a frame, right
// after sampling input.
//
// Pointer rules: a finger that goes down presses the button found from the topmost element under
// it upwards (its own object or an ancestor), and may drag the nearest ScrollRect found the same
// way. Moving as far as dragThreshold points (pixels at the input's PixelsPerPoint) starts the
// drag and cancels the press; the list then follows from the point where the finger crossed the
// threshold, so it starts without a jump. Coming up over the same button clicks it. Every finger
// is handled on its own.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Engine;
class SceneObject;
class Canvas;
class Graphic;
class Button;
class ScrollRect;
class LayoutGroup;
class OrientationLayout;

struct RaycastResult {
    // Valid until the end of the frame (destroyed objects are freed then).
    SceneObject* sceneObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas it belongs to
    Vec2 screenPosition;       // the point asked about
};

class EventSystem {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Called by the engine after input is sampled: lays out, routes touches, updates button states.
    void Process();

    // Every raycast-target graphic under the point (pixels, bottom-left origin), topmost first:
    // higher canvas sortingOrder first, then later-drawn elements (later siblings, deeper
    // children) first. Skips inactive objects, disabled graphics, raycastTarget false, subtrees of
    // a CanvasGroup with blocksRaycasts false and points clipped away by a RectMask2D (scroll
    // viewports).
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
    // True when some element is under the point (RaycastAll would not be empty).
    bool IsPointerOverUI(Vec2 screenPoint) const;

    // How far a finger must travel before it starts dragging a ScrollRect (the game sets its
    // tap threshold here).
    float dragThreshold = 10;  // points

    // The selected control (the last interactable button pressed); none after a press elsewhere.
    SceneObject* CurrentSelected() const;
    void SetSelected(SceneObject* object);
    // Clears the selection if it is `object` (a control that is hidden loses the selection).
    void Deselect(const SceneObject* object);
    // Where a mouse hovers with no button down (desktop backends); nullopt: no hover. A hovered
    // button shows its Highlighted state.
    void SetHoverPoint(std::optional<Vec2> screenPoint) { hoverPoint = screenPoint; }
    // A wheel turn over a point, in lines (y > 0: away from the user); applied at the next
    // Process() to the ScrollRect under the point.
    void QueueScroll(Vec2 screenPoint, Vec2 delta);

    // Applies every active OrientationLayout, then re-applies every active layout group (deepest
    // first). Process() and the draw list call it.
    void UpdateLayout();

    // What buttons ask to compute their state.
    bool IsPressing(const Button* button) const;
    bool IsHovering(const Button* button) const;

    // Registration, done by the components themselves (idempotent; stale entries are dropped).
    void Register(Canvas* canvas);
    void Register(Button* button);
    void Register(LayoutGroup* group);
    void Register(OrientationLayout* layout);
    // The active root canvases in draw order (lowest sortingOrder first, ties by creation).
    // The vector is reused; valid until the next call.
    const std::vector<Canvas*>& CanvasesInDrawOrder() const;

private:
    struct Pointer {
        int fingerId = 0;
        Vec2 pressPosition;
        Vec2 position;
        Ref<Button> press;      // none once cancelled by a drag
        Ref<ScrollRect> drag;   // the scroll area this finger may drag
        bool dragging = false;
        bool inside = false;    // over the pressed button now
        bool seen = false;
    };
    struct Scroll {
        Vec2 point;
        Vec2 delta;
    };

    void Raycast(Vec2 screenPoint, std::vector<RaycastResult>* out, bool firstOnly, bool& hit) const;
    SceneObject* TopmostAt(Vec2 screenPoint) const;
    void PointerDown(Pointer& p);
    void PointerMove(Pointer& p);
    void PointerUp(Pointer& p, bool cancelled);
    void BeginDragIfFar(Pointer& p);

    Engine& engine;
    std::vector<Pointer> pointers;
    std::vector<Scroll> scrolls;
    mutable std::vector<Ref<Canvas>> canvases;  // pruned of destroyed ones when read
    std::vector<Ref<Button>> buttons;
    std::vector<Ref<LayoutGroup>> layoutGroups;
    std::vector<Ref<OrientationLayout>> orientationLayouts;
    std::vector<Ref<OrientationLayout>> orientationScratch;  // reused by UpdateLayout
    mutable std::vector<Canvas*> drawOrder;
    std::vector<Button*> buttonScratch;
    std::vector<std::pair<int, LayoutGroup*>> layoutScratch;
    Ref<SceneObject> selected;
    std::optional<Vec2> hoverPoint;
    Ref<Button> hovered;
};

}  // namespace engine
