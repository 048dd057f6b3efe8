#pragma once
// Turns a scene object steadily about its own axis out of the screen while switched on; a button
// switches it on and off.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class RotateForButton : public engine::Component {
public:
    engine::Ref<engine::SceneObject> turntable;  // the object to turn (scene data)
    float turnSpeed = 0;                         // degrees per second, counter-clockwise (scene data)
    bool canRotate = false;

    // Bound to a button: starts the turning, or stops it where it is.
    void StartRotation();

protected:
    void Update() override;

private:
    bool reportedMissing = false;  // the missing turntable is logged once, not every frame
};
