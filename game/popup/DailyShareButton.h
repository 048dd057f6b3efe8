#pragma once
// The "Share" button of the end-of-game popups: shown after a daily game only, it puts one short
// line on the clipboard, "Varrow 2027-01-05 ⭐⭐⭐ 1:12 · 0 misses": the date's record when it
// has one (a replay shares the day's result, not the replay's), else the game just played. Its
// caption then says "Copied", or the log says why the clipboard took nothing.
#include <string>

#include "engine/Component.h"
#include "engine/ui/Text.h"
#include "game/config/DailyRecord.h"

namespace com::tarnwick::varrow::popup {

class DailyShareButton : public engine::Component {
public:
    engine::Text* caption = nullptr;  // template data: the button's label

    // The line for a date's result, in the current language.
    static std::string Line(const std::string& date, const config::DailyRecord& result);
    // Copies the line of the game that just ended; false (with one line in the log) when there
    // is no daily game to share or the clipboard refused it.
    bool Share();

protected:
    // Shows the button for a daily game only, with its plain caption.
    void OnEnable() override;
};

}  // namespace com::tarnwick::varrow::popup
