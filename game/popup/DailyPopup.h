#pragma once
// The daily field's calendar, opened from the menu's daily card: a month of days (the played
// ones with their stars, today ringed), the streak, what today's game stands at, and a button
// that plays today's field. Earlier and later months are a tap away; months after today's are
// not offered.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/DailyDate.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::varrow::popup {

class DailyPopup : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* GAMEPLAY_SCENE_NAME = "GameplayScene";
    static constexpr int ACTION_PLAY = 1;
    static constexpr int ACTION_PREVIOUS_MONTH = 2;
    static constexpr int ACTION_NEXT_MONTH = 3;
    static constexpr size_t CELLS = 42;  // six weeks of seven days, Monday first

    // Template data.
    engine::Text* monthText = nullptr;                 // "January 2027"
    std::array<engine::Text*, 7> weekdayTexts{};       // "Mo" .. "Su"
    std::array<engine::Image*, CELLS> dayPanels{};     // a cell's ground: coloured when played
    std::array<engine::Text*, CELLS> dayTexts{};       // the day's number ("" outside the month)
    std::array<engine::Text*, CELLS> starTexts{};      // "★★☆" under a played day
    engine::Text* streakText = nullptr;                // "Streak: 3 days in a row" ("" with none)
    engine::Text* stateText = nullptr;                 // today's game: waiting, done, clock behind
    engine::Text* playCaption = nullptr;               // "Play today" / "Play again"
    engine::Button* nextMonthButton = nullptr;         // off while today's month is shown

    // Shows today's month.
    void Initialize();
    void ShowMonth(int year, int month);
    int ShownYear() const { return shownYear; }
    int ShownMonth() const { return shownMonth; }
    void Clicked(int action) override;
    void Closed() override;

    // The stars of a result as "★★☆".
    static std::string Stars(int stars);
    // Today's game in words: the language key and its values (the menu's card says it too).
    static std::pair<std::string, std::vector<std::string>> TodayState(const config::DailyDate& today);
    // "Streak: N days in a row", or "" when the streak is 0.
    static std::string StreakLine(const config::DailyDate& today);

private:
    int shownYear = 2000, shownMonth = 1;
    bool play = false;
};

}  // namespace com::tarnwick::varrow::popup
