#pragma once
// A progress bar: the bar graphic slides horizontally inside its mask, sitting at 0 when full and
// at -width when empty. The first Set places it at once; every later change moves it linearly
// from wherever it is over tweenTime seconds of game time.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"

namespace com::tarnwick::plinth::ui {

class BarManager : public engine::Component {
public:
    // The bar graphic, moved by its anchored position's x (scene data).
    engine::Ref<engine::RectTransform> bar;
    float tweenTime = 1.0f;  // seconds of an animated change
    float min = 0.0f;        // value shown as empty
    float max = 1.0f;        // value shown as full
    float width = 0.0f;      // the bar's width in canvas units, read at the first Set
    bool tween = false;      // an animation is running
    bool init = false;       // the bar has been placed once
    float from = 0.0f;       // x at the start of the animation, canvas units
    float to = 0.0f;         // x at its end
    float currentTime = 0.0f;  // seconds since the animation started

    // Sets the range and shows value. Without a bar: one warning naming this object, nothing
    // changes.
    void Set(float newMin, float newMax, float value);
    // Shows value within the current range: fill 0 when min equals max, 1 above max, else
    // (max(value, min) - min) / (max - min); a NaN value shows empty.
    void ArrageBar(float value);

protected:
    void Update() override;

private:
    bool HasBar();
};

}  // namespace com::tarnwick::plinth::ui
