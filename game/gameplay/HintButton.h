#pragma once
// The look of the free hint's button: green with "Free" under its picture while the hint is
// ready, greyed with the time until it is ready ("0:42") while it charges or its circle shows.
// A tap asks the hint (SlowHint::Use); a tap while it is not ready does nothing.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Button.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace com::tarnwick::varrow::gameplay {

class SlowHint;

class HintButton : public engine::Component {
public:
    using Requires = engine::Requires<engine::Button>;

    // Scene data.
    SlowHint* hint = nullptr;
    engine::Image* panel = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* label = nullptr;

    // What the label says now: "Free" in the current language, or the time left as m:ss.
    std::string LabelText() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Color panelColor, iconColor;
    int shown = -1;  // -1 nothing shown yet, else whether ready was shown
};

}  // namespace com::tarnwick::varrow::gameplay
