#include "game/gameplay/ScrollIndicator.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "game/gameplay/DragCamera.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
// Closer to the field's edge than this (world units) counts as there: a pan stops short of the
// edge by up to one frame's move, and the field's margin holds no objects.
constexpr float SLACK = 0.3f;
}  // namespace

bool ScrollIndicator::CanPan(Edge edge) const {
    if (!camera || !camera->gameStarted) return false;
    const engine::Camera* cam = camera->GetComponent<engine::Camera>();
    if (!cam) return false;
    const engine::Rect view = cam->ViewRect();
    switch (edge) {
        case Left: return view.x > camera->minX + SLACK;
        case Right: return view.x + view.w < camera->maxX - SLACK;
        case Bottom: return view.y > camera->minY + SLACK;
        case Top: return view.y + view.h < camera->maxY - SLACK;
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
