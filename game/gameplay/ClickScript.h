#pragma once
// Turns the first finger into taps on the field: a touch that travelled less than the tap
// threshold, never had a second finger beside it (a pinch) and was released outside the
// interactive UI becomes a circle cast at the point where it went down, and a non-empty hit list
// goes to the game controller. The circle's radius follows the camera's zoom.
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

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

protected:
    void Update() override;

private:
    // A release counts only for a touch whose start this script saw while taps were on (a touch
    // that began under a popup must not tap the field when it ends).
    bool following = false;
};

}  // namespace com::tarnwick::varrow::gameplay
