/*
 * Works out a column count, the rows that follow from it and the grid's total size, then places
 * each child by its index. The height is settled before the origin, because the vertical alignment
 * shares out what height is left.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"

namespace engine {

void GridLayoutGroup::Rebuild() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto& kids = Children();
    Vec2 size = self->Size();
    const float innerWidth = size.x - padding.left - padding.right;
    int cols = columns;
    if (cols <= 0) {
        const float step = cellSize.x + cellSpacing.x;
        // The last column has no gap after it, so one spacing is added before dividing: cells of
        // 200 with gaps of 20 in 640 give 660 / 220 = 3 columns.
        cols = step > 0 ? static_cast<int>(std::floor((innerWidth + cellSpacing.x) / step)) : 1;
    }
    cols = std::max(1, cols);
    const int n = static_cast<int>(kids.size());
    // Division rounded up: 7 children in 3 columns give 9 / 3 = 3 rows, and no children give 0.
    const int rows = (n + cols - 1) / cols;
    // A single short row is aligned by the cells it fills, not by the columns that would fit.
    const int usedCols = std::min(cols, std::max(1, n));
    float total = padding.top + padding.bottom;
    if (rows > 0) total += static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * cellSpacing.y;
    if (fitContent) {
        self->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, total);
        size.y = total;
    }
    const float gridWidth = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * cellSpacing.x;
    // Not clamped, unlike y0: a grid wider than the group sticks out on the left too unless
    // childAlignment.x is 0.
    const float x0 = padding.left + (innerWidth - gridWidth) * childAlignment.x;
    const float y0 = padding.top + std::max(0.0f, size.y - total) * (1 - childAlignment.y);
    for (int i = 0; i < n; ++i) {
        const int row = i / cols, col = i % cols;
        PlaceChild(*kids[static_cast<size_t>(i)], x0 + static_cast<float>(col) * (cellSize.x + cellSpacing.x),
                   y0 + static_cast<float>(row) * (cellSize.y + cellSpacing.y), cellSize);
    }
}

}  // namespace engine
