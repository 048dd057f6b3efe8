#pragma once
// The popups' open and close on the engine's animation controller: every popup template gets
// these states, and the popup framework waits on "Closed" before it lets a popup go.
namespace engine {
class Animator;
}

namespace com::tarnwick::plinth::popup {

struct PopupAnimation {
    // Adds the standard states and sets the animator to run on unscaled time with "Open" first:
    //   "Open":   scale 0.85 -> 1, alpha 0 -> 1, 0.25 s, overshooting ease (holds when done)
    //   "Close":  scale 1 -> 0.85, alpha 1 -> 0, 0.2 s, then "Closed"
    //   "Closed": holds scale 0.85 and alpha 0
    static void AddStates(engine::Animator& animator);
    // The same states for a player who asked for less motion: the popup stays at its size and
    // only fades ("Open" alpha 0 -> 1 in 0.25 s, "Close" 1 -> 0 in 0.2 s, "Closed" at 0). Replaces
    // the states of the same names, so a kept popup copy can switch either way between openings.
    static void AddFadeStates(engine::Animator& animator);
};

}  // namespace com::tarnwick::plinth::popup
