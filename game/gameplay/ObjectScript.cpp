#include "game/gameplay/ObjectScript.h"

#include <cmath>

#include "engine/Engine.h"

namespace com::tarnwick::varrow::gameplay {

void ObjectScript::Update() {
    if (!canRotate) return;
    // A triangle wave: 0 -> 1 in half a second, back to 0 in the next half.
    const float t = engine().time.time;
    const float f = 1.0f - std::fabs(std::fmod(2.0f * t, 2.0f) - 1.0f);
    transform().SetRotation(engine::Quat::Slerp(rotation1, rotation2, f));
}

}  // namespace com::tarnwick::varrow::gameplay
