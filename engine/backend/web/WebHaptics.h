#pragma once
// Vibration in the page: the browser's Vibration API (navigator.vibrate). A browser without it
// (desktop Safari, iOS) vibrates nothing and one line says so, once; the API has no strength, so
// a pulse is its length alone.
#include "engine/Haptics.h"

namespace engine {

class WebHaptics : public Haptics {
public:
    void Vibrate(float strength, int milliseconds) override;
    bool Available() const override;

private:
    bool saidNone = false;
};

}  // namespace engine
