/*
 * Turns the turntable a little each frame while a flag, flipped by each button press, is set.
 */
#include "game/scripts/RotateForButton.h"

#include "engine/Engine.h"
#include "engine/Log.h"

void RotateForButton::StartRotation() { canRotate = !canRotate; }

void RotateForButton::Update() {
    if (!canRotate) return;
    engine::SceneObject* target = turntable.Get();
    if (!target) {
        if (!reportedMissing) engine::Log::Error("RotateForButton on '" + sceneObject().name + "': no turntable to turn");
        reportedMissing = true;
        return;
    }
    // Scaling by frame time keeps the speed independent of frame rate: 90 over 0.02 s adds 1.8
    // degrees.
    target->transform().Rotate({0, 0, turnSpeed * engine().time.deltaTime});
}
