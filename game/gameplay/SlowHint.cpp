/*
 * Runs one circle at a time. Use fixes the copy, its place, both radii and a random direction;
 * after that Update only advances the play time, from which Radius and Centre are worked out on
 * demand. The copy reference doubles as the on/off state, so End clears just that and the charge
 * keeps running down.
 */
#include "game/gameplay/SlowHint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/DragCamera.h"
#include "game/gameplay/ObjectGenerator.h"
#include "game/gameplay/ObjectScript.h"
#include "game/manager/GameManagerScript.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
constexpr float MIN_END_RADIUS = 0.45f;  // world units; a copy's own size sets more
}

bool SlowHint::InPlay() const { return game && game->InPlay(); }

// The circle stays at its end size once closed in, so the charge can reach 0 while it still shows;
// hence both tests.
bool SlowHint::Ready() const { return InPlay() && charge <= 0 && !Active(); }

// A copy marked for destruction counts as gone at once, even while the reference still holds it.
bool SlowHint::Active() const { return static_cast<bool>(copy) && !copy->sceneObject().DestroyPending(); }

const ObjectScript* SlowHint::Copy() const { return Active() ? copy.Get() : nullptr; }

float SlowHint::Progress() const { return std::clamp(shown / SHRINK_SECONDS, 0.0f, 1.0f); }

float SlowHint::Radius() const {
    // Quick at first, slower as it closes in, so the last part leaves time to look.
    const float left = 1.0f - Progress();
    // With radii 5 and 1, half the time leaves 0.5 * 0.71 = 0.35 of the way, a radius of 2.4.
    return endRadius + (startRadius - endRadius) * left * std::sqrt(left);
}

engine::Vec2 SlowHint::Centre() const {
    // The offset shrinks to 0 with the radius. At radius 5 and end radius 1 it is 2.4, leaving 2.6
    // from the copy to the rim.
    return copyAt + offsetDirection * (OFF_CENTRE * (Radius() - endRadius));
}

void SlowHint::End() { copy = nullptr; }

bool SlowHint::Use() {
    if (!Ready() || !game->objectGenerator || !game->gameInfo || !game->gameInfo->correctObjects) return false;
    const std::string& current = game->CurrentTarget();
    const auto* copies = game->objectGenerator->ActiveObjects().Find(current);
    engine::Camera* cam = engine().MainCamera();
    if (!copies || !cam) return false;
    const engine::Vec2 middle = cam->transform().Position().xy();
    const engine::Ref<ObjectScript>* nearest = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& c : *copies) {
        if (!c || c->sceneObject().DestroyPending()) continue;
        const float d = (c->transform().Position().xy() - middle).SqrLength();
        if (d < bestDistance) {
            bestDistance = d;
            nearest = &c;
        }
    }
    if (!nearest) return false;
    // Members change only from here on, so each refusal above leaves the hint as it was.
    copy = *nearest;
    const ObjectScript* best = copy.Get();
    target = current;
    copyAt = best->transform().Position().xy();
    endRadius = MIN_END_RADIUS;
    if (const auto* box = best->GetComponent<engine::BoxCollider2D>()) {
        const engine::Vec3 s = best->transform().LossyScale();
        // A 2 x 1 box at scale 1 gives 1.5. The absolute values keep a mirrored copy's size
        // positive.
        endRadius = std::max(endRadius, 0.75f * std::max(box->size.x * std::abs(s.x), box->size.y * std::abs(s.y)));
    }
    const engine::Rect view = camera ? camera->ClearViewRect() : cam->ViewRect();
    // The doubled end radius keeps the circle closing in even when the view is small beside the
    // copy.
    startRadius = std::max(endRadius * 2, START_SHARE * std::max(view.w, view.h));
    const float angle = engine::Random::Range(0.0f, 6.2831853f);
    offsetDirection = {std::cos(angle), std::sin(angle)};
    shown = 0;
    charge = RECHARGE_SECONDS;
    engine::Log::Info("SlowHint: a circle closes in on a copy of '" + target + "'");
    return true;
}

void SlowHint::Update() {
    if (!InPlay()) {
        // The game over (won, lost, left) takes the circle with it; a pause only holds it.
        if (game && !game->Playing()) End();
        return;
    }
    const float dt = engine().time.deltaTime;
    // Counted before the check for a copy, so charging goes on with no circle showing.
    charge = std::max(0.0f, charge - dt);
    if (!copy) return;
    if (copy->sceneObject().DestroyPending() || game->CurrentTarget() != target) {
        End();
        return;
    }
    shown += dt;
}

}  // namespace com::tarnwick::varrow::gameplay
