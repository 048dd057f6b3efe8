/*
 * Turns a value into a bar position and slides the bar there. Set stores the range and hands over
 * to ArrageBar, which places the bar directly on the first call and afterwards only records a
 * start and an end. Update then interpolates between the two until the time is up.
 */
#include "kit/ui/BarManager.h"

#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace com::tarnwick::plinth::ui {

bool BarManager::HasBar() {
    if (bar) return true;
    engine::Log::Warning("BarManager: no bar to move on " + sceneObject().name);
    return false;
}

void BarManager::Set(float newMin, float newMax, float value) {
    if (!HasBar()) return;
    if (!init) width = bar->Size().x;
    min = newMin;
    max = newMax;
    ArrageBar(value);
}

void BarManager::ArrageBar(float value) {
    if (!HasBar()) return;
    float fill;
    if (std::fabs(max - min) < std::numeric_limits<float>::denorm_min())
        fill = 0.0f;
    else if (value > max)
        fill = 1.0f;
    else
        fill = ((value > min ? value : min) - min) / (max - min);  // NaN compares false: empty
    if (!(fill >= 0.0f)) fill = 0.0f;  // a NaN or infinite range
    if (fill > 1.0f) fill = 1.0f;
    // With width 400 and a range of 0 to 200, value 50 gives fill 0.25 and x = -300.
    const float x = fill * width - width;
    if (init) {
        tween = true;
        currentTime = 0.0f;
        from = bar->anchoredPosition.x;
        to = x;
    } else {
        bar->anchoredPosition.x = x;
        tween = false;
    }
    init = true;
}

void BarManager::Update() {
    if (!tween) return;
    if (!bar) {
        tween = false;
        return;
    }
    currentTime += engine().time.deltaTime;
    // Tested before the division below, so a tweenTime of zero ends the move here on the next
    // frame.
    if (currentTime >= tweenTime) {
        bar->anchoredPosition.x = to;
        tween = false;
    } else {
        bar->anchoredPosition.x = from + (currentTime / tweenTime) * (to - from);
    }
}

}  // namespace com::tarnwick::plinth::ui
