#pragma once
// Counts consecutive days of use. The last counted day is stored as the last second of that day
// ("lastDate", "dd/MM/yyyy 23:59:59") with the count ("curretDay"). A check one to 24 whole hours
// after that moment counts one more day; 25 hours or more starts again at 0; less than one hour
// (the same day, or the next day before 00:59:59) changes nothing.
//
// Times are local wall-clock times; differences are taken on the wall clock, so a daylight-saving
// change neither adds nor loses an hour. The current time comes from a clock function that tests
// replace.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"

class BasicDailySystem : public engine::Component {
public:
    using LocalTime = std::chrono::local_seconds;
    using Clock = std::function<LocalTime()>;

    static constexpr const char* LAST_DATE_PREFS = "lastDate";
    static constexpr const char* CURRENT_DAY_PREFS = "curretDay";
    static constexpr const char* DEFAULT_LAST_DATE = "01/01/1990 23:59:59";

    // Runs Check() (with this class's Save, also in a derived class).
    BasicDailySystem();

    // Re-reads the store and updates the count; saves when at least one whole hour has passed
    // since the stored date. A stored date that does not parse is logged (one error line) and
    // changes nothing: the stored count is kept and nothing is written.
    void Check();

    int CurrentDay() const { return currentDay; }

    // The current local time; SetClock(nullptr) restores the system's local time, and so does
    // the end of the current engine.
    static LocalTime Now();
    static void SetClock(Clock clock);

    // "dd/MM/yyyy HH:mm:ss" exactly (two-digit day, month, hour, minute and second, four-digit
    // year 0001 to 9999, a real calendar date); nullopt otherwise.
    static std::optional<LocalTime> ParseDate(std::string_view text);
    // "dd/MM/yyyy" of the day that holds time.
    static std::string FormatDay(LocalTime time);

protected:
    // Stores the current day as "dd/MM/yyyy 23:59:59" and the count; lastDate becomes now.
    virtual void Save();

    int hoursSinceLast = 0;  // whole hours from the stored date to now, at the last Check
    LocalTime lastDate{};    // the stored date as parsed by Check, or the moment of the last Save
    int currentDay = 0;      // consecutive days

private:
    static inline Clock clock;
};
