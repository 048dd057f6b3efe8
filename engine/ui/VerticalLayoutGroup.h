#pragma once
// Stacks the children top to bottom (see LayoutGroup). With controlChildWidth each child spans
// the group's width inside the padding; otherwise it keeps its own width.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LayoutGroup {
public:
    bool controlChildWidth = true;

    void Rebuild() override;
};

}  // namespace engine
