/*
 * Converts dates between text, year-month-day fields and a day count from 1970-01-01. Shifting a
 * date and finding its weekday both go through the day count, so neither handles month ends
 * itself. Parse validates its text before converting it, while Local and Today break a moment down
 * in the device's time zone.
 */
#include "game/config/DailyDate.h"

#include <cstdio>
#include <ctime>

namespace com::tarnwick::varrow::config {
namespace {
constexpr const char* MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

// A month outside 1..12 gives 0, which also keeps the table index in range. 2000 and 2028 are leap
// years, 2100 is not.
int DailyDate::DaysInMonth(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && Leap(year) ? 29 : DAYS[month - 1];
}

std::optional<DailyDate> DailyDate::Parse(const std::string& text, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<DailyDate> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const std::string quoted = "'" + text + "'";
    bool shape = text.size() == 10 && text[4] == '-' && text[7] == '-';
    // The length test comes first so that the two dash positions exist. Requiring digits here
    // keeps std::stoi below from throwing, or from accepting a sign or a space.
    for (size_t i = 0; shape && i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) shape = false;
    if (!shape) return fail(quoted + " is not a date written YYYY-MM-DD (e.g. 2027-01-05)");
    DailyDate d;
    d.year = std::stoi(text.substr(0, 4));
    d.month = std::stoi(text.substr(5, 2));
    d.day = std::stoi(text.substr(8, 2));
    if (d.year < 2000) return fail(quoted + ": the year is before 2000");
    if (d.month < 1 || d.month > 12) return fail(quoted + ": there is no month " + std::to_string(d.month));
    // The month must already be known to be valid here, because it indexes MONTHS in the message.
    if (d.day < 1 || d.day > DaysInMonth(d.year, d.month))
        return fail(quoted + " is not a day of " + MONTHS[d.month - 1] + " " + std::to_string(d.year));
    return d;
}

DailyDate DailyDate::Local(Config::TimePoint when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

DailyDate DailyDate::Today() { return Local(Config::Now()); }

// Howard Hinnant's days-from-civil and its inverse.
int64_t DailyDate::Days() const {
    // Years are counted from March so that a leap day falls last; January and February belong to
    // the year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and the
    // sum comes to 0.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DailyDate DailyDate::FromDays(int64_t z) {
    z += 719468;
    // Division truncates toward zero, so a negative count is shifted first to round down to its
    // era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month 0 is March here, so 10 and 11 are January and February, which fall in the next
    // calendar year.
    const int64_t mp = (5 * doy + 2) / 153;
    DailyDate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

int DailyDate::Weekday() const {
    // 1970-01-01 was a Thursday.
    const int64_t w = (Days() + 3) % 7;
    // The remainder is negative for early dates: 1969-12-28 is day -4, giving -1 and then 6, a
    // Sunday.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

std::string DailyDate::Text() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

}  // namespace com::tarnwick::varrow::config
