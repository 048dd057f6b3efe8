#include "game/gameplay/CameraBounds.h"

#include <algorithm>

namespace com::tarnwick::varrow::gameplay {

namespace {
struct Span {
    float lo, hi;
};

// One axis. Offsets of the view's and the clear part's edges from the view's centre stay the same
// wherever the camera stands, so positions follow from them.
Span Axis(float fieldLo, float fieldHi, float contentLo, float contentHi, float viewLo, float viewHi, float clearLo,
          float clearHi) {
    const float centre = (viewLo + viewHi) * 0.5f;
    const float vLo = viewLo - centre, vHi = viewHi - centre;
    const float cLo = clearLo - centre, cHi = clearHi - centre;
    // Centres at which the content's low (high) edge is clear: at most a, at least b.
    const float a = contentLo - cLo;
    const float b = contentHi - cHi;
    // The view on the field's edges. A field narrower than the view is centred in the part the
    // HUD leaves clear when it fits there (a view zoomed out to the whole field), else in the view.
    Span edges{fieldLo - vLo, fieldHi - vHi};
    if (edges.lo > edges.hi) {
        const float middle = fieldHi - fieldLo <= cHi - cLo ? (cLo + cHi) * 0.5f : (vLo + vHi) * 0.5f;
        edges.lo = edges.hi = (fieldLo + fieldHi) * 0.5f - middle;
    }
    Span need{};
    if (a <= b) {
        need = {a, b};  // the content is larger than the clear part: the camera has to travel
    } else {
        // It fits: one position shows all of it; the one nearest the field-centred view.
        const float p = std::clamp((edges.lo + edges.hi) * 0.5f, b, a);
        need = {p, p};
    }
    return {std::min(need.lo, edges.lo), std::max(need.hi, edges.hi)};
}
}  // namespace

engine::Rect CameraBounds::Range(const engine::Rect& view, const engine::Rect& clear) const {
    const Span x = Axis(field.x, field.x + field.w, content.x, content.x + content.w, view.x, view.x + view.w, clear.x,
                        clear.x + clear.w);
    const Span y = Axis(field.y, field.y + field.h, content.y, content.y + content.h, view.y, view.y + view.h, clear.y,
                        clear.y + clear.h);
    return {x.lo, y.lo, x.hi - x.lo, y.hi - y.lo};
}

engine::Vec2 CameraBounds::Clamp(engine::Vec2 centre, const engine::Rect& view, const engine::Rect& clear) const {
    const engine::Rect r = Range(view, clear);
    return {std::clamp(centre.x, r.x, r.x + r.w), std::clamp(centre.y, r.y, r.y + r.h)};
}

}  // namespace com::tarnwick::varrow::gameplay
