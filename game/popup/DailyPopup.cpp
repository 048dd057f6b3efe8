/*
 * Draws a month calendar of daily results and starts today's field. Initialize sets the texts that
 * depend on today and calls ShowMonth, which refills the same 42 cells for whichever month is
 * asked for. The month arrows go through ShowMonth too, so its limits hold for them as well. The
 * play button only sets a flag and closes the popup; Closed then prepares the game and loads the
 * scene. Results are read from DailyRecords, built anew over the preferences by each method that
 * needs them.
 */
#include "game/popup/DailyPopup.h"

#include <exception>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/config/DailyRecords.h"
#include "game/config/LanguageKeys.h"
#include "game/manager/Manager.h"
#include "game/popup/PopupSound.h"
#include "game/popup/ResultText.h"
#include "kit/util/Language.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::util::Language;
using config::DailyDate;
using config::DailyRecords;
using K = config::LanguageKeys;

namespace {
constexpr engine::Color PLAYED = engine::Color::Hex(0xf6c343);  // gold: a day with its record
constexpr engine::Color PLAIN = engine::Color::Hex(0xfff8ec);
constexpr engine::Color OUTSIDE = engine::Color(1, 1, 1, 0);     // cells before or after the month
constexpr engine::Color INK = engine::Color::Hex(0x2b2140);
constexpr engine::Color LATER = engine::Color::Hex(0x9a94a8);    // days still to come
constexpr engine::Color TODAY_RING = engine::Color::Hex(0xff8a3d);

// The comma-separated names of a language text; the entry at index, or fallback.
std::string Entry(const char* key, size_t index, const std::string& fallback) {
    // For "Mo,Tu,We" and index 1 the loop moves at to 3, the next comma is at 5, and "Tu" is
    // returned. Spaces around commas are not trimmed.
    const std::string all = Language::getText(key);
    size_t at = 0;
    for (size_t i = 0; i < index; ++i) {
        at = all.find(',', at);
        if (at == std::string::npos) return fallback;
        ++at;
    }
    const size_t end = all.find(',', at);
    std::string name = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // An empty entry, as in "Mo,,We", counts as missing and gives the fallback.
    return name.empty() ? fallback : name;
}

DailyRecords Records() { return DailyRecords(engine::Engine::Current().prefs()); }
}  // namespace

std::string DailyPopup::Stars(int stars) {
    std::string s;
    // A count of 2 gives two filled stars and one empty. Counts above 3 or below 0 still give
    // exactly three characters.
    for (int i = 0; i < 3; ++i) s += i < stars ? "\u2605" : "\u2606";
    return s;
}

std::pair<std::string, std::vector<std::string>> DailyPopup::TodayState(const DailyDate& today) {
    const DailyRecords records = Records();
    switch (records.StandingOf(today, today)) {
        case DailyRecords::Standing::Recorded: {
            const auto r = records.Get(today);
            // A day may stand as recorded while its record cannot be fetched; it then shows no
            // stars and "?" for the time.
            if (!r) return {K::DAILY_DONE, {Stars(0), "?"}};
            // A lost game shows no filled stars, whatever its record holds.
            return {K::DAILY_DONE, {Stars(r->won ? r->stars : 0), ResultText::Clock(r->timeTaken)}};
        }
        case DailyRecords::Standing::ClockBehind: {
            const std::vector<DailyDate> dates = records.Dates();
            // Names the last date in the records, or an empty string when there are none.
            return {K::DAILY_CLOCK_BEHIND, {dates.empty() ? "" : dates.back().Text()}};
        }
        default: return {K::DAILY_OPEN, {}};
    }
}

std::string DailyPopup::StreakLine(const DailyDate& today) {
    const int streak = Records().Streak(today);
    if (streak <= 0) return "";
    // A streak of one has its own text, which takes no number.
    return streak == 1 ? Language::getText(K::DAILY_STREAK_ONE) : Language::getText(K::DAILY_STREAK, {std::to_string(streak)});
}

void DailyPopup::Initialize() {
    // Clears a play request before the popup is used again, so that closing it does not start a
    // game.
    play = false;
    const DailyDate today = DailyDate::Today();
    for (size_t i = 0; i < weekdayTexts.size(); ++i)
        if (weekdayTexts[i]) weekdayTexts[i]->text = Entry(K::DAILY_WEEKDAYS, i, "");
    if (streakText) streakText->text = StreakLine(today);
    const auto [key, values] = TodayState(today);
    if (stateText) stateText->text = Language::getText(key, values);
    if (playCaption)
        playCaption->text = Language::getText(Records().Recorded(today) ? K::DAILY_PLAY_AGAIN : K::DAILY_PLAY);
    ShowMonth(today.year, today.month);
}

void DailyPopup::ShowMonth(int year, int month) {
    const DailyDate today = DailyDate::Today();
    // Never past today's month, never before the calendar's first year.
    if (year > today.year || (year == today.year && month > today.month)) year = today.year, month = today.month;
    // Going back from January 2000 asks for December 1999 and lands on January 2000 again.
    if (year < 2000) year = 2000, month = 1;
    shownYear = year;
    shownMonth = month;
    // Months count from 1 but list entries from 0. A missing name is replaced by the month's
    // number.
    if (monthText) monthText->text = Entry(K::DAILY_MONTHS, static_cast<size_t>(month - 1), std::to_string(month)) + " " + std::to_string(year);
    // The request was already limited to today's month, so this turns the button off exactly when
    // there is no later month to show.
    if (nextMonthButton) nextMonthButton->interactable = year < today.year || month < today.month;
    const DailyRecords records = Records();
    const DailyDate first{year, month, 1};
    // The number of blank cells before the 1st, with Monday as the first column.
    const int lead = first.Weekday();
    const int days = DailyDate::DaysInMonth(year, month);
    for (size_t i = 0; i < CELLS; ++i) {
        // With a lead of 2, cell 0 gives -1 and cell 2 gives day 1; in a month of 31 days cell 32
        // is the last and cell 33 falls outside. The longest case, a lead of 6 and 31 days, needs
        // 37 of the 42 cells.
        const int day = static_cast<int>(i) - lead + 1;
        const bool inMonth = day >= 1 && day <= days;
        // Cells outside the month borrow day 1 to keep the date valid; the inMonth tests below
        // stop them from showing that day's result or ring.
        const DailyDate date{year, month, inMonth ? day : 1};
        const bool played = inMonth && records.Recorded(date);
        if (dayTexts[i]) {
            dayTexts[i]->text = inMonth ? std::to_string(day) : "";
            dayTexts[i]->color = inMonth && date > today ? LATER : INK;
        }
        if (starTexts[i]) {
            const auto r = played ? records.Get(date) : std::nullopt;
            // A played day without a readable record, or with a lost game, shows three empty stars
            // rather than nothing.
            starTexts[i]->text = played ? Stars(r && r->won ? r->stars : 0) : "";
        }
        if (dayPanels[i]) {
            dayPanels[i]->color = !inMonth ? OUTSIDE : played ? PLAYED : PLAIN;
            dayPanels[i]->outlineColor = TODAY_RING;
            // The width is set to 0 for other cells because they are reused: a ring drawn for one
            // month would otherwise remain in the next.
            dayPanels[i]->outlineWidth = inMonth && date == today ? 8.0f : 0.0f;
        }
    }
}

void DailyPopup::Clicked(int action) {
    Popup::Clicked(action);
    if (action == ACTION_PREVIOUS_MONTH) {
        PlayPopupFX("Button_18_Pack2");
        // January steps back to December of the year before: 1/2027 becomes 12/2026.
        ShowMonth(shownMonth == 1 ? shownYear - 1 : shownYear, shownMonth == 1 ? 12 : shownMonth - 1);
    } else if (action == ACTION_NEXT_MONTH) {
        PlayPopupFX("Button_18_Pack2");
        ShowMonth(shownMonth == 12 ? shownYear + 1 : shownYear, shownMonth == 12 ? 1 : shownMonth + 1);
    } else if (action == ACTION_PLAY && !play) {
        // Set before closing, since Closed reads it; it also makes a second tap on play do
        // nothing.
        play = true;
        PlayPopupFX("Button_18_Pack2");
        Clicked(0);
    }
}

void DailyPopup::Closed() {
    if (!play) return;
    // Cleared first, so a failed start does not leave the request standing.
    play = false;
    auto* m = manager::Manager::Instance();
    if (!m) return;
    try {
        // The date is read again here, so a popup left open past midnight starts the new day's
        // field.
        m->LoadGameInfoDaily(DailyDate::Today());
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("DailyPopup: today's field cannot start (") + e.what() + "); the menu stays");
        return;
    }
    engine().LoadScene(GAMEPLAY_SCENE_NAME);
}

}  // namespace com::tarnwick::varrow::popup
