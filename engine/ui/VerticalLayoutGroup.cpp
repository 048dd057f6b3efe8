/*
 * Sums the children's heights, optionally resizes the group to that sum, then places the children
 * one below the other.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace engine {

void VerticalLayoutGroup::Rebuild() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto& kids = Children();
    Vec2 size = self->Size();
    const float innerWidth = size.x - padding.left - padding.right;
    float total = padding.top + padding.bottom;
    for (const RectTransform* child : kids) total += ChildSize(*child, size).y;
    if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);
    // Both passes measure the children against the size from before the fit, so the placed heights
    // add up to total.
    const Vec2 before = size;
    if (fitContent) {
        self->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, total);
        size.y = total;
    }
    // Leftover height goes above the stack: 100 spare at alignment 0.25 moves it 75 down. An
    // overfull group starts at its top padding.
    float y = padding.top + std::max(0.0f, size.y - total) * (1 - childAlignment.y);
    for (RectTransform* child : kids) {
        const Vec2 own = ChildSize(*child, before);
        const float w = controlChildWidth ? innerWidth : own.x;
        PlaceChild(*child, padding.left + (innerWidth - w) * childAlignment.x, y, {w, own.y});
        y += own.y + spacing;
    }
}

}  // namespace engine
