#pragma once
// The first game's hint over the field: a hand that drags, then taps, above one line ("Drag to
// look around. Tap the objects shown at the top."). It appears once taps are on in the player's
// first game ever, goes at the first touch (or wheel turn or zoom key), and the store remembers
// that it was seen, so it never shows again. The clock is held from the scene's start until that
// touch: the first game's time starts when the player does (a saved game continued before the
// hint was answered is held again, its clock as it was saved).
#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace engine {
class RectTransform;
}

namespace com::tarnwick::varrow::gameplay {

class ClickScript;
class TimerScript;

class FirstPlayHint : public engine::Component {
public:
    static constexpr float DRAG_SECONDS = 1.3f;  // the hand's drag, one way
    static constexpr float TAP_SECONDS = 0.9f;   // then its tap
    static constexpr float DRAG_REACH = 170;     // canvas units either side of the centre

    // Scene data.
    engine::SceneObject* hint = nullptr;     // the hand and the line; inactive until shown
    engine::RectTransform* hand = nullptr;   // the hand's picture, animated
    engine::SceneObject* tapRing = nullptr;  // shown under the hand's tip while it taps
    ClickScript* clickScript = nullptr;      // the hint waits for taps to be on
    TimerScript* timer = nullptr;            // held while the hint waits for its answer

    bool Showing() const { return state == State::Showing; }

protected:
    void Start() override;
    void Update() override;

private:
    enum class State { Waiting, Showing, Done };
    void Animate();
    void Dismiss();
    State state = State::Waiting;
    float shownFor = 0;
};

}  // namespace com::tarnwick::varrow::gameplay
