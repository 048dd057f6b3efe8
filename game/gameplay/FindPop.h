#pragma once
// A short "pop" where an object was found: a copy of its picture grows and fades for a quarter of
// a second, then removes itself. Purely visual: no collider, no object id.
#include "engine/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace com::tarnwick::varrow::gameplay {

class FindPop : public engine::Component {
public:
    float duration = 0.25f;  // seconds of game time
    float growTo = 1.6f;     // scale at the end

    // A copy of an object's picture, just above it, that pops (or with growTo 1, only fades).
    static void Spawn(const engine::SpriteRenderer& sprite, float duration, float growTo);

protected:
    void Update() override;

private:
    float elapsed = 0;
    float startScale = -1;
};

}  // namespace com::tarnwick::varrow::gameplay
