#pragma once
// Places the children in rows of equal cells, left to right, then top to bottom (see
// LayoutGroup). fitContent grows the group's height to the rows used.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{200, 200};  // canvas units
    Vec2 cellSpacing{0, 0};   // canvas units between columns (x) and rows (y)
    int columns = 0;          // 0: as many as fit the group's width (at least one)

    void Rebuild() override;
};

}  // namespace engine
