/*
 * Turns a stored date and the local wall clock into a day count. Construction runs Check, which
 * reads both stored values, measures whole hours up to Now and, once at least one has passed, has
 * Save write a new date and count. The clock is shared by every instance, so a replaced one steers
 * both the measuring and the saved date.
 */
#include "kit/manager/BasicDailySystem.h"

#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace {

using namespace std::chrono;

// Reads exactly `count` decimal digits at text[pos].
std::optional<int> Digits(std::string_view text, size_t pos, size_t count) {
    int value = 0;
    // No bounds check here: ParseDate has already made sure of 19 characters.
    for (size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

BasicDailySystem::LocalTime SystemNow() {
    const std::time_t t = system_clock::to_time_t(system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, hence the two corrections.
    const year_month_day ymd{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                             day{static_cast<unsigned>(tm.tm_mday)}};
    return local_days{ymd} + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

}  // namespace

BasicDailySystem::BasicDailySystem() { Check(); }

BasicDailySystem::LocalTime BasicDailySystem::Now() { return clock ? clock() : SystemNow(); }

void BasicDailySystem::SetClock(Clock c) {
    clock = std::move(c);
    // The clock is static and would otherwise outlast the engine it was set for.
    engine::Engine::ResetAtEnd(&clock, [] { clock = nullptr; });
}

std::optional<BasicDailySystem::LocalTime> BasicDailySystem::ParseDate(std::string_view text) {
    // dd/MM/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto d = Digits(text, 0, 2), mo = Digits(text, 3, 2), y = Digits(text, 6, 4);
    const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    if (!d || !mo || !y || !h || !mi || !s) return std::nullopt;
    const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    // ok() refuses dates such as 31/02; year 0 needs its own test because chrono accepts it.
    if (*y < 1 || !ymd.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    return local_days{ymd} + hours{*h} + minutes{*mi} + seconds{*s};
}

std::string BasicDailySystem::FormatDay(LocalTime time) {
    // floor, unlike a truncating cast, keeps times before 1970 on their own day.
    const year_month_day ymd{floor<days>(time)};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
    return buf;
}

void BasicDailySystem::Check() {
    engine::Prefs& prefs = engine::Engine::Current().prefs();
    const std::string stored = prefs.GetString(LAST_DATE_PREFS, DEFAULT_LAST_DATE);
    const std::optional<LocalTime> parsed = ParseDate(stored);
    currentDay = prefs.GetInt(CURRENT_DAY_PREFS, 0);
    if (!parsed) {
        // Nothing to count from, and no reason to lose the streak: keep the count and the store.
        engine::Log::Error(std::string("BasicDailySystem: the stored \"") + LAST_DATE_PREFS + "\" " + engine::Log::Quote(stored, 40) +
                           " is not a dd/MM/yyyy HH:mm:ss date; the day count (" + std::to_string(currentDay) +
                           ") is kept and nothing is stored");
        hoursSinceLast = 0;
        return;
    }
    lastDate = *parsed;

    // With 10/03 23:59:59 stored, 11/03 09:00:00 gives 9 and counts a day, 12/03 00:59:58 still
    // gives 24, and 12/03 00:59:59 gives 25 and resets. Later on the 10th the result is zero or
    // negative, so repeated checks on a counted day change nothing.
    const auto whole = duration_cast<hours>(Now() - lastDate).count();  // truncated toward zero
    constexpr auto LOWEST = std::numeric_limits<int>::min(), HIGHEST = std::numeric_limits<int>::max();
    hoursSinceLast = static_cast<int>(whole < LOWEST ? LOWEST : whole > HIGHEST ? HIGHEST : whole);

    if (hoursSinceLast < 1) return;
    if (hoursSinceLast <= 24)
        currentDay = currentDay == HIGHEST ? HIGHEST : currentDay + 1;  // a damaged store must not overflow
    else
        currentDay = 0;
    Save();
}

void BasicDailySystem::Save() {
    // Memory keeps the actual moment while the store gets the end of that day; the next Check
    // replaces lastDate with the stored one.
    lastDate = Now();
    engine::Prefs& prefs = engine::Engine::Current().prefs();
    prefs.SetString(LAST_DATE_PREFS, FormatDay(lastDate) + " 23:59:59");
    prefs.SetInt(CURRENT_DAY_PREFS, currentDay);
}
