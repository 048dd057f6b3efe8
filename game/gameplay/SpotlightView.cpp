#include "game/gameplay/SpotlightView.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/DragCamera.h"
#include "game/gameplay/SlowHint.h"
#include "game/manager/GameManagerScript.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
void Place(engine::Image* image, float x0, float y0, float x1, float y1) {
    if (!image) return;
    const bool shown = x1 > x0 && y1 > y0;
    if (image->sceneObject().ActiveSelf() != shown) image->sceneObject().SetActive(shown);
    if (!shown) return;
    engine::RectTransform& r = image->rectTransform();
    r.SetAnchors({0, 0}, {0, 0});
    r.pivot = {0, 0};
    r.anchoredPosition = {x0, y0};
    r.sizeDelta = {x1 - x0, y1 - y0};
}
}  // namespace

void SpotlightView::Hide() {
    Place(hole, 0, 0, 0, 0);
    for (engine::Image* v : veil) Place(v, 0, 0, 0, 0);
    if (arrow && arrow->sceneObject().ActiveSelf()) arrow->sceneObject().SetActive(false);
    arrowShown = false;
    holeRect = {};
}

void SpotlightView::LateUpdate() {
    engine::Camera* cam = engine().MainCamera();
    const bool inPlay = hint && hint->game && hint->game->InPlay();
    if (!cam || !inPlay || !hint->Active()) {
        Hide();
        return;
    }
    const engine::Vec2 centreWorld = hint->Centre();
    const engine::Vec2 c = cam->WorldToScreenPoint({centreWorld.x, centreWorld.y, 0}).xy();
    // The square's half side, in whole steps of pixels: its picture is made again at each new
    // size, so a size that changes every frame would cost a new picture every frame.
    const float radius = std::max(RADIUS_STEP, std::round(hint->Radius() * cam->PixelsPerUnit() / RADIUS_STEP) * RADIUS_STEP);
    const float w = static_cast<float>(engine().ScreenWidth()), h = static_cast<float>(engine().ScreenHeight());
    const float x0 = std::round(c.x - radius), y0 = std::round(c.y - radius);
    const float x1 = x0 + 2 * radius, y1 = y0 + 2 * radius;
    Place(hole, x0, y0, x1, y1);
    holeRect = {x0, y0, x1 - x0, y1 - y0};
    // Around the square, clipped to the screen: full-height columns left and right of it, and
    // between them the parts below and above it.
    const float cx0 = std::clamp(x0, 0.0f, w), cx1 = std::clamp(x1, 0.0f, w);
    Place(veil[0], 0, 0, cx0, h);
    Place(veil[1], cx1, 0, w, h);
    Place(veil[2], cx0, 0, cx1, std::clamp(y0, 0.0f, h));
    Place(veil[3], cx0, std::clamp(y1, 0.0f, h), cx1, h);
    PlaceArrow(c);
}

void SpotlightView::PlaceArrow(engine::Vec2 centre) {
    if (!arrow) return;
    const engine::Rect clear = camera ? camera->ClearScreenRect()
                                      : engine::Rect{0, 0, static_cast<float>(engine().ScreenWidth()), static_cast<float>(engine().ScreenHeight())};
    const bool inside = centre.x >= clear.x && centre.x <= clear.x + clear.w && centre.y >= clear.y && centre.y <= clear.y + clear.h;
    arrowShown = !inside;
    if (arrow->sceneObject().ActiveSelf() != arrowShown) arrow->sceneObject().SetActive(arrowShown);
    if (!arrowShown) return;
    // On the line from the clear part's middle toward the circle, just inside its edge.
    engine::RectTransform& r = arrow->rectTransform();
    const engine::Vec2 perUnit = r.PixelsPerUnit();
    const engine::Vec2 mid{clear.x + clear.w * 0.5f, clear.y + clear.h * 0.5f};
    const engine::Vec2 d = centre - mid;
    const float insetX = ARROW_INSET * perUnit.x, insetY = ARROW_INSET * perUnit.y;
    const float halfW = std::max(1.0f, clear.w * 0.5f - insetX), halfH = std::max(1.0f, clear.h * 0.5f - insetY);
    const float t = std::min(halfW / std::max(1e-3f, std::abs(d.x)), halfH / std::max(1e-3f, std::abs(d.y)));
    const engine::Vec2 at = mid + d * std::min(t, 1.0f);
    r.SetAnchors({0, 0}, {0, 0});
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {at.x / perUnit.x, at.y / perUnit.y};
    r.sizeDelta = {ARROW_SIZE, ARROW_SIZE};
    const float degrees = std::atan2(d.y, d.x) * 57.2957795f;
    arrow->sceneObject().transform().SetLocalEulerAngles({0, 0, degrees});
}

}  // namespace com::tarnwick::varrow::gameplay
