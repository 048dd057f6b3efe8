#pragma once
// A short "pop" where an object was found: a copy of its picture grows and fades for a quarter of
// a second, then removes itself. Purely visual: no collider, no object id.
#include "engine/Component.h"

namespace com::tarnwick::varrow::gameplay {

class FindPop : public engine::Component {
public:
    float duration = 0.25f;  // seconds of game time
    float growTo = 1.6f;     // scale at the end

protected:
    void Update() override;

private:
    float elapsed = 0;
    float startScale = -1;
};

}  // namespace com::tarnwick::varrow::gameplay
