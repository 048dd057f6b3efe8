#pragma once
// Samples the engine's touches once a frame into static fields any component may read (tap input
// and camera pan). It enables itself only when the kit settings say useTouchController. The
// fields go back to their first values when the engine ends.
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"

namespace com::tarnwick::plinth::util {

class TouchController : public engine::Component {
public:
    static inline int touchCount = 0;                                   // fingers down at the last sample
    static inline engine::TouchPhase phase = engine::TouchPhase::Ended;  // of the first finger
    static inline std::vector<engine::Touch> touches;                   // first finger first

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace com::tarnwick::plinth::util
