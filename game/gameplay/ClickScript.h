#pragma once
// Turns the first finger into taps on the field: a touch that never travelled as far as the tap
// threshold from where it went down, never had a second finger beside it (a pinch) and was
// released outside the interactive UI becomes a circle cast at the point where it went down, and
// a non-empty hit list goes to the game controller. The circle's radius follows the camera's zoom.
// The view follows a finger only past the same threshold (DragCamera), so a touch that moved the
// view is a drag and never a tap, and a tap never moves the view.
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class Input;
}

namespace com::tarnwick::varrow::manager {
class GameManagerScript;
}

namespace com::tarnwick::varrow::gameplay {

class ClickScript : public engine::Component {
public:
    // UI decorations over the field that never block a tap; nullopt-like "none" is an empty
    // optional, distinct from an empty list.
    std::optional<std::vector<engine::SceneObject*>> nonFunctionalUIElements;
    manager::GameManagerScript* gameManager = nullptr;  // scene data
    engine::Vec2 firstTouchPosition;      // pixels
    engine::Vec2 lastTouchPosition;       // pixels
    engine::Vec2 firstTouchAsWorldPoint;  // world units
    bool isClickable = false;

    void StartGame() { isClickable = true; }
    void EndGame() { isClickable = false; }
    bool IsPointerOverUIObject() const;
    // The tap threshold in screen pixels: the touch rules' TOUCH_THRESHOLD points, so a tap and a
    // drag feel the same on every screen density.
    static float TapThreshold(const engine::Input& input);

protected:
    void Update() override;

private:
    // A release counts only for a touch whose start this script saw while taps were on (a touch
    // that began under a popup must not tap the field when it ends).
    bool following = false;
    bool dragged = false;  // the followed touch has once been as far as the threshold from its start
};

}  // namespace com::tarnwick::varrow::gameplay
