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
};

}  // namespace com::tarnwick::plinth::popup
