#pragma once
// Clips everything below it (drawing and raycasts) to its own screen rectangle. A scroll area's
// viewport carries one.
#include "engine/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class RectMask2D : public Component {
public:
    using Requires = engine::Requires<RectTransform>;
};

}  // namespace engine
