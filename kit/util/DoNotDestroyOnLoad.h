#pragma once
// Makes its scene object survive scene loads, unless a live object already carries a
// DoNotDestroyOnLoad with the same id: then the newcomer destroys its own scene object, so a
// scene loaded a second time does not bring a second copy of a persistent service.
#include <string>

#include "engine/Component.h"

namespace com::tarnwick::plinth::util {

class DoNotDestroyOnLoad : public engine::Component {
public:
    // Set in the scene's data, or by the component that requires this one ("manager",
    // "popup_controller", "sound_manager"). An empty id matches other empty ids.
    const std::string& Id() const { return id; }
    void SetId(std::string value) { id = std::move(value); }

protected:
    // Compares with every live DoNotDestroyOnLoad in the engine's order; the first with an equal
    // id on another scene object makes this one destroy its scene object. Else the scene object
    // (its root) is marked persistent.
    void Awake() override;

private:
    std::string id;
};

}  // namespace com::tarnwick::plinth::util
