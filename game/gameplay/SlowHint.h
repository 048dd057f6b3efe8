#pragma once
// The free slow hint. Asked for, it picks the copy of the current target nearest the middle of
// the view and lights a circle on the field around it, the rest of the field dimmed (drawn by
// SpotlightView). The circle starts wide, with the copy somewhere inside it, and closes in on the
// copy over SHRINK_SECONDS until the copy stands alone; it follows the field as the player pans,
// and never moves the camera. It ends when that copy is found, the target is complete or the
// game ends. Tapping the copy is an ordinary find.
//
// It costs nothing and changes no rule: after each use it charges again over RECHARGE_SECONDS of
// play (the clock running, taps on), and a new game starts with it ready. The charge is not part
// of the saved game: a continued game starts with it ready too.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace com::tarnwick::varrow::manager {
class GameManagerScript;
}

namespace com::tarnwick::varrow::gameplay {

class DragCamera;
class ObjectScript;

class SlowHint : public engine::Component {
public:
    static constexpr float RECHARGE_SECONDS = 60;  // of play, from one use to the next
    static constexpr float SHRINK_SECONDS = 15;    // from the wide circle to the copy alone
    static constexpr float START_SHARE = 0.45f;    // start radius: this share of the view's longer side
    static constexpr float OFF_CENTRE = 0.6f;      // the copy's distance from the centre, share of the radius

    // Scene data.
    manager::GameManagerScript* game = nullptr;
    DragCamera* camera = nullptr;

    // The hint can be asked for now: a game in play, charged, no circle showing.
    bool Ready() const;
    // Seconds of play until it is charged again (0 when charged).
    float RechargeLeft() const { return charge; }
    // Lights the circle around a copy of the current target; false (nothing changes) when the
    // hint is not ready or no copy is on the field.
    bool Use();

    // A circle is showing (also while the game is paused under a popup).
    bool Active() const;
    // The circle, world units: centre and radius (valid while Active()).
    engine::Vec2 Centre() const;
    float Radius() const;
    // How far the circle has closed in: 0 just asked for, 1 the copy alone.
    float Progress() const;
    // The copy the circle closes in on (none when not Active()).
    const ObjectScript* Copy() const;
    // Ends the circle at once (the copy found, the target done, the game over).
    void End();

protected:
    void Update() override;

private:
    bool InPlay() const;

    engine::Ref<ObjectScript> copy;
    std::string target;           // the target the copy belongs to
    engine::Vec2 copyAt;          // the copy's place, world units
    engine::Vec2 offsetDirection; // from the copy to the circle's centre, unit length
    float startRadius = 0;        // world units
    float endRadius = 0;          // world units: the copy with a little room
    float shown = 0;              // seconds of play since asked for
    float charge = 0;             // seconds of play until ready again
};

}  // namespace com::tarnwick::varrow::gameplay
