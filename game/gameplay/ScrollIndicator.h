#pragma once
// Slim bars along the edges of the field's visible part that show where the field goes on: a bar
// is lit on each side toward which the view can still be panned, and fades when the view reaches
// the field's edge there. Shown only while the game is in play.
#include <array>

#include "engine/Component.h"

namespace engine {
class Image;
}

namespace com::tarnwick::varrow::gameplay {

class DragCamera;

class ScrollIndicator : public engine::Component {
public:
    enum Edge { Left = 0, Right = 1, Bottom = 2, Top = 3 };
    static constexpr float ALPHA = 0.55f;       // a lit bar's opacity
    static constexpr float FADE_SECONDS = 0.2f;  // to light up or fade out

    // Scene data.
    DragCamera* camera = nullptr;
    std::array<engine::Image*, 4> bars{};  // by Edge

    // Whether the view can still be panned toward the edge (the bar is, or is becoming, lit).
    bool CanPan(Edge edge) const;

protected:
    void LateUpdate() override;  // after the camera has moved this frame
};

}  // namespace com::tarnwick::varrow::gameplay
