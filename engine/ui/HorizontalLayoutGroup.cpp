/*
 * Sums the children's widths, gaps and padding, optionally resizes the group to that total, then
 * walks a cursor from left to right placing each child.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

namespace engine {

void HorizontalLayoutGroup::Rebuild() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto& kids = Children();
    Vec2 size = self->Size();
    const float innerHeight = size.y - padding.top - padding.bottom;
    float total = padding.left + padding.right;
    for (const RectTransform* child : kids) total += ChildSize(*child, size).x;
    // The guard matters because size() is unsigned: 0 - 1 would wrap to a huge number.
    if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);
    // Widths are measured against this size in both loops. A child with stretched anchors would
    // otherwise change width once the group is resized, and no longer match total.
    const Vec2 before = size;
    if (fitContent) {
        self->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, total);
        size.x = total;
    }
    float x = padding.left + std::max(0.0f, size.x - total) * childAlignment.x;
    for (RectTransform* child : kids) {
        const Vec2 own = ChildSize(*child, before);
        const float h = controlChildHeight ? innerHeight : own.y;
        PlaceChild(*child, x, padding.top + (innerHeight - h) * (1 - childAlignment.y), {own.x, h});
        x += own.x + spacing;
    }
}

}  // namespace engine
