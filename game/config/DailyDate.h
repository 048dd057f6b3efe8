#pragma once
// A local calendar date, the name of one daily field ("2027-01-05"). Days are counted on the
// proleptic Gregorian calendar, so a date and its neighbours need no time zone.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "game/config/Config.h"

namespace com::tarnwick::varrow::config {

struct DailyDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31, a day the month has

    // "YYYY-MM-DD" exactly (four-digit year 2000..9999, a day the month has); nullopt with why
    // set ("'2027-02-30' is not a day of February 2027") for anything else.
    static std::optional<DailyDate> Parse(const std::string& text, std::string* why = nullptr);
    // The local date of a moment (the device's time zone).
    static DailyDate Local(Config::TimePoint when);
    // Today by the game's clock (Config::Now).
    static DailyDate Today();
    static DailyDate FromDays(int64_t days);

    std::string Text() const;  // "2027-01-05"
    int64_t Days() const;      // days since 1970-01-01
    DailyDate Plus(int64_t days) const { return FromDays(Days() + days); }
    int Weekday() const;       // 0 Monday .. 6 Sunday
    static int DaysInMonth(int year, int month);

    auto operator<=>(const DailyDate&) const = default;
};

}  // namespace com::tarnwick::varrow::config
