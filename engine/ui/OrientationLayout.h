#pragma once
// Places its object's rectangle by the screen's shape: `portrait` while the screen is at least as
// tall as it is wide, `landscape` while it is wider; and enables the components listed for the
// current shape only (a layout group that stacks one way upright and the other way wide). A HUD
// laid out for a phone held upright gets a second arrangement for a wide window this way.
//
// The event system applies every active one before the layout groups, each time it updates the
// layout (before input and before drawing), so a rectangle read during a frame is the one for the
// screen's current shape. Applying it also when it is enabled gives a freshly built scene the
// right shape before its first frame.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class OrientationLayout : public Component {
public:
    using Requires = engine::Requires<RectTransform>;

    // A RectTransform's placement: anchors, pivot, anchored position and size delta.
    struct Placement {
        Vec2 anchorMin{0.5f, 0.5f};
        Vec2 anchorMax{0.5f, 0.5f};
        Vec2 pivot{0.5f, 0.5f};
        Vec2 anchoredPosition{};
        Vec2 sizeDelta{100, 100};

        static Placement Of(const RectTransform& rect);
        void ApplyTo(RectTransform& rect) const;
    };

    Placement portrait;
    Placement landscape;
    // Scene data: components of this object or its children, enabled only in that shape.
    std::vector<Component*> portraitOnly;
    std::vector<Component*> landscapeOnly;

    // True while the screen is wider than it is tall.
    static bool Landscape(const Engine& engine);
    // Applies the placement and the switches for the screen's current shape.
    void Apply();

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace engine
