#pragma once
// The component on every object of the field: its kind id, its display name, and the wobble the
// rotate power-up switches on.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace com::tarnwick::varrow::gameplay {

class ObjectScript : public engine::Component {
public:
    const std::string& ID() const { return id; }
    void SetID(std::string value) { id = std::move(value); }
    const std::string& NameObject() const { return nameObj; }
    void SetNameObject(std::string value) { nameObj = std::move(value); }

    void Initialize(std::string anID, std::string aName) {
        id = std::move(anID);
        nameObj = std::move(aName);
    }
    void StartRotation() { canRotate = true; }
    void StopRotation() { canRotate = false; }

    // The two ends of the wobble: +20 and -20 degrees about the axis out of the screen.
    engine::Quat rotation1 = engine::Quat::Euler(0, 0, 20);
    engine::Quat rotation2 = engine::Quat::Euler(0, 0, -20);
    // While true the object swings between the two ends once a second.
    bool canRotate = false;
    // True (the player asked for less motion): instead of swinging the object stands upright,
    // STEADY_SCALE times its size, for as long as it would swing.
    bool steady = false;
    static constexpr float STEADY_SCALE = 1.3f;

    // The world rectangle its picture covers, upright or anywhere in its swing (at its current
    // position); empty at its position when it has no picture.
    engine::Rect Reach() const;

protected:
    void Update() override;

private:
    std::string id;
    std::string nameObj;
    bool enlarged = false;  // the steady highlight is shown
};

}  // namespace com::tarnwick::varrow::gameplay
