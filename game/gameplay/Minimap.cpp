/*
 * Draws the field to scale inside a HUD panel and turns taps on it into camera moves. Each
 * LateUpdate decides whether the map shows, fits the field's rectangle to the world bounds the
 * game gives, then places the view and the hint's circle in that rectangle's units. Taps run the
 * other way, from screen through the drawn rectangle to a world point for the camera.
 */
#include "game/gameplay/Minimap.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/config/Config.h"
#include "game/gameplay/DragCamera.h"
#include "game/gameplay/SlowHint.h"
#include "game/manager/GameManagerScript.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
void SetShown(engine::SceneObject* o, bool shown) {
    if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

// The player's setting is read once here, so a later change counts from the next Start. The map
// stays hidden until LateUpdate finds a game in play.
void Minimap::Start() {
    if (auto* config = config::Config::Instance()) enabledBySettings = config->MinimapShown();
    if (map)
        if (auto* button = map->GetComponent<engine::Button>())
            button->onClick.Add([this] {
                // The click comes as the finger comes up over the map: that is the point asked for.
                // A finger that panned the field on its way is a drag, not a tap on the map.
                if (camera && camera->Panned()) return;
                for (const engine::Touch& t : engine().input().Touches())
                    if (t.phase == engine::TouchPhase::Ended) {
                        TapAt(t.position);
                        return;
                    }
            });
    SetShown(map, false);
}

// A true result also means that game and camera are set, which TapAt and LateUpdate rely on when
// they use them unchecked.
bool Minimap::Shown() const { return enabledBySettings && game && game->InPlay() && camera; }

engine::Rect Minimap::FieldWorld() const {
    if (!game) return {};
    return {game->minX, game->minY, game->maxX - game->minX, game->maxY - game->minY};
}

// Runs every shown frame but does its work only when the field's size differs from the last one
// fitted. The initial 0 by 0 can't match, since empty fields return earlier.
void Minimap::Fit() {
    const engine::Rect world = FieldWorld();
    if (!field || !map || world.w <= 0 || world.h <= 0) return;
    if (world.w == fittedWidth && world.h == fittedHeight) return;
    fittedWidth = world.w;
    fittedHeight = world.h;
    const engine::Vec2 box = map->GetComponent<engine::RectTransform>()->Size() - engine::Vec2{2 * INSET, 2 * INSET};
    // The smaller ratio keeps the field's shape and fits both sides: a 10 x 20 field in a 200 x
    // 300 box gets min(20, 15) = 15, so it is drawn 150 x 300.
    const float scale = std::min(box.x / world.w, box.y / world.h);
    field->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    field->pivot = {0.5f, 0.5f};
    field->anchoredPosition = {};
    field->sizeDelta = {world.w * scale, world.h * scale};
}

// The inverse of WorldToScreen for points on the map. Points beyond the drawn field, such as taps
// on the frame around it, clamp to its nearest edge; with nothing drawn yet the field's centre is
// the answer.
engine::Vec2 Minimap::ScreenToWorld(engine::Vec2 screen) const {
    const engine::Rect world = FieldWorld();
    const engine::Rect r = field ? field->ScreenRect() : engine::Rect{};
    if (r.w <= 0 || r.h <= 0) return {world.x + world.w * 0.5f, world.y + world.h * 0.5f};
    const float u = std::clamp((screen.x - r.x) / r.w, 0.0f, 1.0f), v = std::clamp((screen.y - r.y) / r.h, 0.0f, 1.0f);
    return {world.x + u * world.w, world.y + v * world.h};
}

engine::Vec2 Minimap::WorldToScreen(engine::Vec2 p) const {
    const engine::Rect world = FieldWorld();
    const engine::Rect r = field ? field->ScreenRect() : engine::Rect{};
    if (world.w <= 0 || world.h <= 0) return {r.x, r.y};
    return {r.x + (p.x - world.x) / world.w * r.w, r.y + (p.y - world.y) / world.h * r.h};
}

void Minimap::TapAt(engine::Vec2 screen) {
    if (!Shown()) return;
    camera->LookAt(ScreenToWorld(screen));
}

void Minimap::LateUpdate() {
    const bool shown = Shown();
    SetShown(map, shown);
    if (!shown || !field) return;
    Fit();
    const engine::Rect world = FieldWorld();
    // Must follow Fit, which sets this size; everything below is scaled by it.
    const engine::Vec2 size = field->sizeDelta;
    // World rectangle -> the field's own units (bottom-left origin), clipped to the field.
    auto place = [&](engine::RectTransform* r, engine::Rect w) {
        // Both edges are clamped separately, so a view reaching past the field is cut, not
        // shifted: on a field from -10 to 10 drawn 200 wide, a view from -15 to -5 covers 0 to 50.
        const float x0 = std::clamp((w.x - world.x) / world.w, 0.0f, 1.0f) * size.x;
        const float y0 = std::clamp((w.y - world.y) / world.h, 0.0f, 1.0f) * size.y;
        const float x1 = std::clamp((w.x + w.w - world.x) / world.w, 0.0f, 1.0f) * size.x;
        const float y1 = std::clamp((w.y + w.h - world.y) / world.h, 0.0f, 1.0f) * size.y;
        r->SetAnchors({0, 0}, {0, 0});
        r->pivot = {0, 0};
        r->anchoredPosition = {x0, y0};
        r->sizeDelta = {std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    };
    if (view) place(view, camera->ClearViewRect());
    if (spot) {
        const bool lit = hint && hint->Active();
        SetShown(&spot->sceneObject(), lit);
        if (lit) {
            const engine::Vec2 c = hint->Centre();
            const float radius = hint->Radius();
            // The whole circle is shown, even where it passes the field's edge.
            const float sx = size.x / world.w, sy = size.y / world.h;
            // Fit uses one scale for both axes, so the circle stays round. At 15 units per world
            // unit a radius of 2 gives 60 across; a radius of 0.2 would give 6 and is raised to 8
            // to stay visible.
            const float d = std::max(8.0f, 2 * radius * std::min(sx, sy));
            spot->SetAnchors({0, 0}, {0, 0});
            spot->pivot = {0.5f, 0.5f};
            spot->anchoredPosition = {(c.x - world.x) * sx, (c.y - world.y) * sy};
            spot->sizeDelta = {d, d};
            if (auto* ring = spot->GetComponent<engine::Image>()) ring->cornerRadius = d * 0.5f;
        }
    }
}

}  // namespace com::tarnwick::varrow::gameplay
