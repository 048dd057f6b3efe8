#pragma once
// Scatters objects over a background picture, one per frame, with Poisson-disk spacing: the first
// object is the one to find, every later one is one of two decoys. Two power-ups, each usable
// once: one hides about a fifth of the objects (never the first), one makes the first object swing.
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class Generator : public engine::Component {
public:
    // Template paths of the two decoys and of the object to find (scene data).
    std::string firstFalseOne;
    std::string secondFalseOne;
    std::string rightOne;
    // [firstFalseOne, secondFalseOne, rightOne], built when generation starts.
    std::array<std::string, 3> arrOfObjects;
    // At most this many objects; at least one (the object to find) is always made (scene data).
    int numToMake = 0;
    bool removeSome = false;  // the remove power-up was pressed: carried out in the next frame
    bool canRotate = false;   // the first object swings
    int powerUpUsed = 0;        // 1 once the swing power-up has been used
    int powerUpRemoveUsed = 0;  // 1 once the remove power-up has been used
    // Every object made, in order; entry 0 is the object to find.
    std::vector<engine::Ref<engine::SceneObject>> objectsInMap;
    // The two ends of the swing: +20 and -20 degrees about the axis out of the screen.
    engine::Quat rotation1;
    engine::Quat rotation2;
    // The area to fill: an object with a SpriteRenderer, its world bounds give the size, and
    // the objects cover those bounds less 1.5 units on every side (scene data).
    engine::Ref<engine::SceneObject> background;
    // Where the objects are created; none puts them at the scene root (scene data).
    engine::Ref<engine::SceneObject> parent;

    // The swing power-up: the first press starts the swing, later presses do nothing.
    void StartRotation();
    // The remove power-up: the first press hides objects in the next frame, later presses do
    // nothing.
    void RemoveStart();

    // Minimum distance between objects and the margin left free inside the background's edges,
    // world units.
    static constexpr float SPACING = 0.5f;
    static constexpr float MARGIN = 1.5f;
    static constexpr float SWING_DEGREES = 20.0f;

protected:
    void Start() override;   // starts the generation; a background without a picture fails it
    void Update() override;  // carries out the power-ups

private:
    engine::Task Generate();
};
