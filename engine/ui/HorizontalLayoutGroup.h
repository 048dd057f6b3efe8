#pragma once
// Lines the children up left to right (see LayoutGroup). With controlChildHeight each child spans
// the group's height inside the padding; otherwise it keeps its own height.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    bool controlChildHeight = true;

    void Rebuild() override;
};

}  // namespace engine
