#pragma once
// The menu's daily card: today's date, what today's field stands at ("Today's field is
// waiting", "Today: ★★☆ · 1:12", or that the clock is behind) and the streak. A tap on it opens
// the calendar (MenuUIScript::OpenDailyPopup, bound in the scene's data).
#include "engine/Component.h"
#include "engine/ui/Text.h"

class DailyCard : public engine::Component {
public:
    // Scene data.
    engine::Text* titleText = nullptr;   // "Daily field · 2027-01-05"
    engine::Text* stateText = nullptr;
    engine::Text* streakText = nullptr;

    // Reads the store again (the menu shows after every game).
    void Refresh();

protected:
    void Start() override { Refresh(); }
};
