#pragma once
// Places the active children of its object (those with a RectTransform) one after another, so a
// list filled at run time (rows of a scroll area) lays itself out. Children are pinned to the
// group's top-left corner and positioned in canvas units. With fitContent the group resizes
// itself along its stacking direction to hold them all (a scroll area's content grows).
// The event system re-applies every group each frame, before input and before drawing.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutGroup : public Component {
public:
    using Requires = engine::Requires<RectTransform>;

    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;  // canvas units
    };

    Padding padding;
    float spacing = 0;  // canvas units between neighbours
    // Where spare room goes: (0, 1) keeps children at the top left, (0.5, 1) centres them
    // horizontally at the top, (0.5, 0.5) centres them.
    Vec2 childAlignment{0, 1};
    bool fitContent = false;

    // Places the children now.
    virtual void Rebuild() = 0;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override { Rebuild(); }

protected:
    // Pins child to the group's top-left corner with its rectangle's top-left at (x, y) below and
    // right of that corner (canvas units, y measured downwards) and the given size.
    static void PlaceChild(RectTransform& child, float x, float yDown, Vec2 size);
    // A child's current size inside a group of size groupSize (canvas units).
    static Vec2 ChildSize(const RectTransform& child, Vec2 groupSize);
    // The children that take part, in sibling order (the vector is reused).
    const std::vector<RectTransform*>& Children();

private:
    std::vector<RectTransform*> children;
};

}  // namespace engine
