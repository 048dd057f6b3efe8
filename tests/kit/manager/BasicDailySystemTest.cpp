/*
 * Checks a daily streak counter that compares the local time with a stored date. The tests that
 * run a check fix the clock first and then create the component, whose construction runs the
 * check; the date and the count live in the prefs. The gap is taken in whole hours: 0 or less
 * changes nothing, 1 to 24 counts one day, and more sets the count back to 0. Whenever the gap is
 * positive, the last second of the current day becomes the new stored date.
 */
#include "kit/manager/BasicDailySystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

using engine::Engine;
using engine::Log;
using engine::LogLevel;
using namespace std::chrono;

namespace {

// Exposes the protected hour count.
struct DailyProbe : BasicDailySystem {
    int Hours() const { return hoursSinceLast; }
};

BasicDailySystem::LocalTime At(int y, unsigned mo, unsigned d, int h, int mi, int s = 0) {
    // Local calendar time carries no time zone, so differences are plain wall-clock arithmetic
    // without daylight-saving jumps.
    return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

class BasicDailySystemTest : public ::testing::Test {
protected:
    // The clock is static and outlives the fixture; without this the next test would still see a
    // frozen time. Null selects the system clock.
    void TearDown() override { BasicDailySystem::SetClock(nullptr); }

    void SetNow(BasicDailySystem::LocalTime t) {
        // The time is captured by value, so the clock stands still until the next SetNow.
        BasicDailySystem::SetClock([t] { return t; });
    }
    // Creating the component already runs a check, so the clock and the prefs must be set before
    // this call.
    DailyProbe* Construct() { return engine.CreateObject("daily")->AddComponent<DailyProbe>(); }
    // The fallbacks here and in StoredDay are not values a check would save, so a missing key
    // shows up as a mismatch.
    std::string StoredDate() { return engine.prefs().GetString("lastDate", "<none>"); }
    int StoredDay() { return engine.prefs().GetInt("curretDay", -1); }

    Log::Capture log;
    Engine engine;
};

// Last counted day D = 15/03/2024, stored as its last second, with 3 days counted.
TEST_F(BasicDailySystemTest, CheckCountsByWholeHoursAfterTheEndOfTheLastDay) {
    struct Case {
        const char* when;
        BasicDailySystem::LocalTime now;
        // Cut towards zero: at 18:00 on D the stored second is 5:59:59 ahead, which gives -5 and
        // not -6.
        int hours;
        int day;
        const char* stored;
    };
    // Counting starts at 23:59:59, so 00:59:58 on the next day is one second short of a whole hour
    // and 00:59:59 is exactly 1. Two days later, 00:59:58 is 24:59:59 after the stored time, still
    // 24 hours, and adds a day; one second later it is 25 and the streak is lost. At 24 hours the
    // stored date moves on by two days while the count rises by only one.
    const Case cases[] = {
        {"D 18:00", At(2024, 3, 15, 18, 0), -5, 3, "15/03/2024 23:59:59"},
        {"D 23:59:59", At(2024, 3, 15, 23, 59, 59), 0, 3, "15/03/2024 23:59:59"},
        {"D+1 00:30", At(2024, 3, 16, 0, 30), 0, 3, "15/03/2024 23:59:59"},
        {"D+1 00:59:58", At(2024, 3, 16, 0, 59, 58), 0, 3, "15/03/2024 23:59:59"},
        {"D+1 00:59:59", At(2024, 3, 16, 0, 59, 59), 1, 4, "16/03/2024 23:59:59"},
        {"D+1 10:00", At(2024, 3, 16, 10, 0), 10, 4, "16/03/2024 23:59:59"},
        {"D+2 00:30", At(2024, 3, 17, 0, 30), 24, 4, "17/03/2024 23:59:59"},
        {"D+2 00:59:58", At(2024, 3, 17, 0, 59, 58), 24, 4, "17/03/2024 23:59:59"},
        {"D+2 00:59:59", At(2024, 3, 17, 0, 59, 59), 25, 0, "17/03/2024 23:59:59"},
        {"D+2 02:00", At(2024, 3, 17, 2, 0), 26, 0, "17/03/2024 23:59:59"},
        {"D+40 12:00", At(2024, 4, 24, 12, 0), 948, 0, "24/04/2024 23:59:59"},
        {"D-5 (clock set back)", At(2024, 3, 10, 12, 0), -131, 3, "15/03/2024 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // Written anew in each round, because the previous check may have moved both the date and
        // the count.
        engine.prefs().SetString("lastDate", "15/03/2024 23:59:59");
        engine.prefs().SetInt("curretDay", 3);
        SetNow(c.now);
        DailyProbe* d = Construct();  // construction runs the check
        EXPECT_EQ(d->Hours(), c.hours);
        EXPECT_EQ(d->CurrentDay(), c.day);
        EXPECT_EQ(StoredDate(), c.stored);
        EXPECT_EQ(StoredDay(), c.day);
    }
    // Neither a lost streak nor a clock set back is treated as an error.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BasicDailySystemTest, FirstCheckOfANewInstallationStartsAtZeroAndSaves) {
    SetNow(At(2024, 3, 15, 9, 30));
    DailyProbe* d = Construct();
    EXPECT_EQ(d->CurrentDay(), 0);
    // The date is saved although the count is 0, which gives the next day something to count from:
    // 08:00 on the 16th is 8 whole hours later and makes it 1.
    EXPECT_EQ(StoredDate(), "15/03/2024 23:59:59");
    EXPECT_EQ(StoredDay(), 0);
    // Later that day nothing changes; the next day counts one.
    SetNow(At(2024, 3, 15, 22, 0));
    d->Check();
    EXPECT_EQ(d->CurrentDay(), 0);
    SetNow(At(2024, 3, 16, 8, 0));
    d->Check();
    EXPECT_EQ(d->CurrentDay(), 1);
    EXPECT_EQ(StoredDate(), "16/03/2024 23:59:59");
}

TEST_F(BasicDailySystemTest, DaysCountAcrossMonthYearAndLeapDay) {
    struct Case {
        const char* last;
        BasicDailySystem::LocalTime now;
        const char* stored;
    };
    // Each time lies 7 to 12 whole hours after the stored second, inside the range that adds one,
    // so 7 becomes 8. The stored text proves the calendar step, such as 28 February to the 29th in
    // a leap year.
    const Case cases[] = {
        {"31/12/2023 23:59:59", At(2024, 1, 1, 12, 0), "01/01/2024 23:59:59"},
        {"28/02/2024 23:59:59", At(2024, 2, 29, 12, 0), "29/02/2024 23:59:59"},
        {"29/02/2024 23:59:59", At(2024, 3, 1, 12, 0), "01/03/2024 23:59:59"},
        {"30/04/2024 23:59:59", At(2024, 5, 1, 7, 5), "01/05/2024 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        engine.prefs().SetString("lastDate", c.last);
        engine.prefs().SetInt("curretDay", 7);
        SetNow(c.now);
        EXPECT_EQ(Construct()->CurrentDay(), 8);
        EXPECT_EQ(StoredDate(), c.stored);
    }
}

// A damaged date is not a reason to lose the streak: the count is kept, the store is not touched,
// and one error line names the key.
TEST_F(BasicDailySystemTest, AStoredDateThatDoesNotParseIsLoggedAndLeavesTheStoreAlone) {
    // The form is strict: two-digit day and month, four-digit year and a full time, 19 characters
    // in all. "+5" and "2a" matter because a lenient number reader would take them as 5 and 2.
    const char* bad[] = {
        "",
        "garbage",
        "1/1/2024 23:59:59",     // one-digit day and month
        "15/03/24 23:59:59",     // two-digit year
        "15-03-2024 23:59:59",   // wrong separators
        " 15/03/2024 23:59:59",  // leading blank
        "15/03/2024 23:59:59 ",  // trailing blank
        "15/03/2024",            // no time
        "32/01/2024 23:59:59",   // no such day
        "29/02/2023 10:00:00",   // not a leap year
        "00/01/2024 10:00:00",
        "15/13/2024 10:00:00",
        "15/03/0000 10:00:00",
        "15/03/2024 24:00:00",
        "15/03/2024 23:60:00",
        "15/03/2024 23:59:60",
        "15/03/2024 2a:59:59",
        "+5/03/2024 23:59:59",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        log.Clear();
        engine.prefs().SetString("lastDate", text);
        engine.prefs().SetInt("curretDay", 5);
        SetNow(At(2024, 3, 16, 10, 0));
        DailyProbe* d = Construct();
        EXPECT_EQ(d->CurrentDay(), 5);
        EXPECT_EQ(StoredDate(), text);
        EXPECT_EQ(StoredDay(), 5);
        // A failed parse must not leave a date or count in the object that a later check would
        // then save.
        d->Check();  // again: still untouched
        EXPECT_EQ(StoredDate(), text);
        EXPECT_EQ(StoredDay(), 5);
        // Two checks have run by now, so the number of lines is left open and only the first is
        // examined.
        ASSERT_GE(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
        EXPECT_NE(log.Entries()[0].text.find("\"lastDate\""), std::string::npos) << log.Entries()[0].text;
    }
}

TEST_F(BasicDailySystemTest, ADamagedCountDoesNotOverflow) {
    engine.prefs().SetString("lastDate", "15/03/2024 23:59:59");
    engine.prefs().SetInt("curretDay", std::numeric_limits<int>::max());
    SetNow(At(2024, 3, 16, 10, 0));
    // Ten whole hours would add a day, but one more than the largest int is undefined behaviour,
    // so the count stays where it is.
    EXPECT_EQ(Construct()->CurrentDay(), std::numeric_limits<int>::max());
}

TEST_F(BasicDailySystemTest, ParseAndFormatRoundTrip) {
    const auto t = BasicDailySystem::ParseDate("05/11/2031 07:08:09");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, At(2031, 11, 5, 7, 8, 9));
    EXPECT_EQ(BasicDailySystem::FormatDay(*t), "05/11/2031");
    // Year 1 shows that the year is padded to four digits, the width ParseDate insists on.
    EXPECT_EQ(BasicDailySystem::FormatDay(At(1, 1, 1, 0, 0)), "01/01/0001");
    EXPECT_TRUE(BasicDailySystem::ParseDate(BasicDailySystem::DEFAULT_LAST_DATE).has_value());
}

TEST_F(BasicDailySystemTest, SystemClockIsUsedWhenNoneIsSet) {
    BasicDailySystem::SetClock(nullptr);
    // Only the form is checked: tests never depend on the wall clock's value.
    const std::string day = BasicDailySystem::FormatDay(BasicDailySystem::Now());
    // FormatDay gives the date alone, so a time has to be added before ParseDate accepts it.
    EXPECT_TRUE(BasicDailySystem::ParseDate(day + " 23:59:59").has_value()) << day;
}

}  // namespace
