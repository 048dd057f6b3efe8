#include "game/gameplay/ScrollIndicator.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "game/gameplay/DragCamera.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
// Closer to the end of the camera's range than this (world units) counts as there.
constexpr float SLACK = 0.05f;
}  // namespace

bool ScrollIndicator::CanPan(Edge edge) const {
    if (!camera || !camera->gameStarted) return false;
    const engine::Camera* cam = camera->GetComponent<engine::Camera>();
    if (!cam) return false;
    // Where the camera stands inside the range a pan can take it to (DragCamera::Range).
    const engine::Vec3 at = cam->transform().Position();
    const engine::Rect range = camera->Range();
    switch (edge) {
        case Left: return at.x > range.x + SLACK;
        case Right: return at.x < range.x + range.w - SLACK;
        case Bottom: return at.y > range.y + SLACK;
        case Top: return at.y < range.y + range.h - SLACK;
    }
    return false;
}

void ScrollIndicator::LateUpdate() {
    const float step = FADE_SECONDS > 0 ? ALPHA * engine().time.unscaledDeltaTime / FADE_SECONDS : ALPHA;
    for (int e = 0; e < 4; ++e) {
        engine::Image* bar = bars[static_cast<size_t>(e)];
        if (!bar) continue;
        const float target = CanPan(static_cast<Edge>(e)) ? ALPHA : 0.0f;
        float& a = bar->color.a;
        a = a < target ? std::min(target, a + step) : std::max(target, a - step);
    }
}

}  // namespace com::tarnwick::varrow::gameplay
