#pragma once
// A scroll area: a finger dragging inside `viewport` moves `content` (its anchoredPosition),
// vertically and/or horizontally, clamped so the content keeps covering the viewport. After a
// release the content can glide on (inertia, driven by unscaled engine time). Everything under
// the viewport is clipped to it (the viewport gets a RectMask2D).
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component {
public:
    using Requires = engine::Requires<RectTransform>;

    enum class MovementType {
        Unrestricted,  // the content may be dragged anywhere
        Clamped,       // the content never leaves the viewport uncovered
    };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this object's own rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed kept after one second
    float scrollSensitivity = 80;     // canvas units per wheel line

    // Speed of the content, canvas units per second.
    Vec2 velocity{};

    // 0..1 per axis: x 0 = left edge shown, y 0 = bottom shown, 1 = right / top. Content no larger
    // than the viewport reads as the start: x 0, y 1.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    void StopMovement() { velocity = {}; }
    bool Dragging() const { return dragging; }
    // Moves the content back inside its bounds (Clamped only) at once.
    void ClampNow();

    // Pointer hooks, called by the event system (screen pixels, bottom-left origin).
    void BeginDrag(Vec2 screenPoint);
    void Drag(Vec2 screenPoint);
    void EndDrag();
    void ScrollBy(Vec2 wheelDelta);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // The move (canvas units of the content's offsets) that brings the content inside its bounds
    // if it were at `position`.
    Vec2 Offset(Vec2 position) const;
    void SetContentPosition(Vec2 position);
    void EnsureMask();

    bool dragging = false;
    Vec2 pointerStart;
    Vec2 contentStart;
    Vec2 previousPosition;
    bool hasPrevious = false;
};

}  // namespace engine
