/*
 * Checks the daily game from its date to its stored record: dates are parsed and counted as day
 * numbers, a date and a kind list are turned into a game, and the finished game is kept in the
 * store as short text. The first tests need no engine and call the config types directly. The
 * record tests run on the fixture's engine and share its store, which starts empty for each test,
 * so in them the order of the plays matters: an earlier record decides what a later call may do.
 */
#include "game/config/DailyField.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/config/DailyDate.h"
#include "game/config/DailyRecord.h"
#include "game/config/DailyRecords.h"
#include "game/config/GameResult.h"
#include "game/config/StoreKeys.h"
#include "tests/game/config/GameDataFixture.h"

namespace {

using namespace com::tarnwick::varrow::config;

// A bad date is reported as a test failure and the default date comes back, so the calling test
// runs on instead of reading an empty optional.
DailyDate D(const std::string& text) {
    std::string why;
    auto d = DailyDate::Parse(text, &why);
    EXPECT_TRUE(d) << text << ": " << why;
    return d.value_or(DailyDate{});
}

std::vector<std::string> Kinds(int n) {
    std::vector<std::string> kinds;
    for (int i = 0; i < n; ++i) kinds.push_back("kind" + std::to_string(i));
    return kinds;
}

TEST(DailyDateTest, ParsesOnlyRealDaysWrittenYyyyMmDd) {
    // Leap days follow the century rule: 2000 divides by 400 and has a 29 February, 2100 divides
    // by 100 but not by 400 and has none. 1999-12-31 is a real day and is still refused, so the
    // accepted years have a lower bound.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"2027-01-05", true},  {"2024-02-29", true},  {"2000-02-29", true},   {"2100-02-29", false},
        {"2027-02-29", false}, {"2027-04-31", false}, {"2027-00-10", false},  {"2027-12-00", false},
        {"2027-1-05", false},  {"2027/01/05", false}, {" 2027-01-05", false}, {"2027-01-05 ", false},
        {"", false},           {"1999-12-31", false}, {"+027-01-05", false},  {"2027-01-0x", false},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto d = DailyDate::Parse(c.text, &why);
        EXPECT_EQ(d.has_value(), c.ok) << "'" << c.text << "'";
        if (d) EXPECT_EQ(d->Text(), c.text);
        else EXPECT_NE(why.find(std::string("'") + c.text + "'"), std::string::npos) << why;
    }
}

TEST(DailyDateTest, CountsDaysAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ((DailyDate{1970, 1, 1}).Days(), 0);
    EXPECT_EQ(D("2027-01-05").Plus(-5).Text(), "2026-12-31");
    EXPECT_EQ(D("2024-02-28").Plus(1).Text(), "2024-02-29");
    EXPECT_EQ(D("2023-02-28").Plus(1).Text(), "2023-03-01");
    // Weekday counts from Monday as 0, so a Tuesday gives 1.
    EXPECT_EQ(D("2027-01-05").Weekday(), 1);  // a Tuesday
    for (int64_t day = D("2000-01-01").Days(); day < D("2031-01-01").Days(); day += 17)
        EXPECT_EQ(DailyDate::FromDays(day).Days(), day);
}

TEST(DailyFieldTest, ADateGivesOneGameAndItsNeighboursOthers) {
    const std::vector<std::string> kinds = Kinds(150);
    const GameInfo a = DailyField::Make(D("2027-01-05"), kinds), again = DailyField::Make(D("2027-01-05"), kinds);
    EXPECT_EQ(a.correctObjects, again.correctObjects);
    EXPECT_EQ(a.correctObjectCounts, again.correctObjectCounts);
    EXPECT_EQ(a.dailySeed, again.dailySeed);
    EXPECT_EQ(a.gameTime, again.gameTime);
    EXPECT_EQ(a.dailyDate, "2027-01-05");
    EXPECT_EQ(a.levelID, 0);
    EXPECT_EQ(a.gameMode, GameMode::LevelMode);
    std::set<uint32_t> seeds;
    // The set drops repeats, so 366 entries mean 366 different seeds. The last step, i = 365, is
    // already 2028-01-01, since 2027 has 365 days.
    for (int i = 0; i < 366; ++i) seeds.insert(DailyField::Make(D("2027-01-01").Plus(i), kinds).dailySeed);
    EXPECT_EQ(seeds.size(), 366u) << "two dates of a year share a field seed";
    // Other data (another kind list) is another field.
    std::vector<std::string> more = kinds;
    more.push_back("newkind");
    EXPECT_NE(DailyField::Make(D("2027-01-05"), more).dailySeed, a.dailySeed);
}

TEST(DailyFieldTest, EveryDayOfAYearIsAFairLevel) {
    const std::vector<std::string> kinds = Kinds(150);
    for (int i = 0; i < 366; ++i) {
        const DailyDate date = D("2027-01-01").Plus(i);
        const GameInfo g = DailyField::Make(date, kinds);
        ASSERT_TRUE(g.correctObjects && g.correctObjectCounts && g.starTimes) << date.Text();
        const auto& ids = *g.correctObjects;
        EXPECT_GE(ids.size(), static_cast<size_t>(DailyField::MIN_TARGETS)) << date.Text();
        EXPECT_LE(ids.size(), static_cast<size_t>(DailyField::MAX_TARGETS)) << date.Text();
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << date.Text();
        // The counts must list the same ids in the same order as the targets, so the two can be
        // walked side by side.
        EXPECT_EQ(g.correctObjectCounts->Keys(), ids);
        for (const auto& [id, n] : *g.correctObjectCounts) {
            EXPECT_GE(n, DailyField::MIN_COPIES);
            EXPECT_LE(n, DailyField::MAX_COPIES);
        }
        const auto& s = *g.starTimes;
        EXPECT_LT(0, s[0]);
        EXPECT_LT(s[0], s[1]);
        EXPECT_LT(s[1], s[2]);
        EXPECT_LT(static_cast<float>(s[2]), g.gameTime) << date.Text();
    }
}

TEST(DailyFieldTest, FewerKindsThanTargetsTakesThemAllAndNoneIsAnError) {
    const GameInfo g = DailyField::Make(D("2027-01-05"), Kinds(2));
    EXPECT_EQ(g.correctObjects->size(), 2u);
    EXPECT_THROW(DailyField::Make(D("2027-01-05"), {}), std::invalid_argument);
}

TEST(DailyRecordTest, ReadsBackWhatItWritesAndRefusesOtherText) {
    const DailyRecord r{3, 72.5f, true, 2};
    EXPECT_EQ(r.Encode(), "3;72.5;1;2");
    EXPECT_EQ(DailyRecord::Decode(r.Encode()), r);
    // The first field must lie in 0 to 3, the second must be a number that is not negative, the
    // flag must be 0 or 1 and the last must not be negative. A missing or a fifth field is refused
    // too.
    for (const char* bad : {"", "3;72.5;1", "4;72.5;1;0", "-1;1;0;0", "3;nan;1;0", "3;-1;1;0", "3;1;2;0", "3;1;1;-1",
                            "3;1;1;0;9", "x;1;1;0"})
        EXPECT_FALSE(DailyRecord::Decode(bad)) << bad;
}

TEST(DailyResultTest, ADailyResultReadsBackAndOtherGamesKeepTheirLine) {
    GameResult r;
    r.id = "00ff";
    r.stars = 2;
    r.seed = 7;
    const std::string plain = r.Encode();
    EXPECT_EQ(plain.rfind("r1;", 0), 0u);
    r.daily = "2027-01-05";
    r.dailyRecord = true;
    r.misses = 4;
    std::string why;
    const auto back = GameResult::Decode(r.Encode(), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->daily, "2027-01-05");
    EXPECT_TRUE(back->dailyRecord);
    EXPECT_EQ(back->misses, 4);
    EXPECT_EQ(back->stars, 2);
    std::string broken = r.Encode();
    // 30 February has the right shape but is no real day, so the whole result must be refused, not
    // read with its date dropped.
    broken.replace(broken.find("2027-01-05"), 10, "2027-02-30");
    EXPECT_FALSE(GameResult::Decode(broken, why));
}

class DailyRecordsTest : public varrow_test::GameDataTest {
protected:
    // Builds a new object on each call, so a record seen by a later call cannot come from a member
    // kept by an earlier one.
    DailyRecords records() { return DailyRecords(prefs()); }
    void Play(const std::string& date, int stars = 3) { records().Keep(D(date), {stars, 60, stars > 0, 0}); }
};

TEST_F(DailyRecordsTest, TheFirstFinishedGameIsTheRecordForGood) {
    EXPECT_TRUE(records().Keep(D("2027-01-05"), {1, 100, true, 3}));
    EXPECT_FALSE(records().Keep(D("2027-01-05"), {3, 40, true, 0}));
    EXPECT_EQ(records().Get(D("2027-01-05")), (DailyRecord{1, 100, true, 3}));
    EXPECT_EQ(prefs().GetString(StoreKeys::Daily("2027-01-05")), "1;100;1;3");
}

TEST_F(DailyRecordsTest, OnlyTodayIsOpenAndAClockSetBackRecordsNothing) {
    const DailyDate today = D("2027-01-05");
    using S = DailyRecords::Standing;
    EXPECT_EQ(records().StandingOf(today, today), S::Open);
    EXPECT_EQ(records().StandingOf(today.Plus(1), today), S::Future);
    EXPECT_EQ(records().StandingOf(today.Plus(-1), today), S::Past);
    Play("2027-01-05");
    EXPECT_EQ(records().StandingOf(today, today), S::Recorded);
    // The clock set back two days: the record of the 5th says it was, so the 3rd records nothing.
    EXPECT_EQ(records().StandingOf(D("2027-01-03"), D("2027-01-03")), S::ClockBehind);
    EXPECT_EQ(records().Streak(D("2027-01-03")), 0);
    // Set forward again the next day is open.
    EXPECT_EQ(records().StandingOf(D("2027-01-06"), D("2027-01-06")), S::Open);
}

TEST_F(DailyRecordsTest, TheStreakCountsDaysInARowUpToTodayOrYesterday) {
    EXPECT_EQ(records().Streak(D("2027-01-05")), 0);
    // Played with zero stars, so a game without stars still counts for the streak. 31 December and
    // 1 January are missing, which leaves 2, 3 and 4 January: three days.
    for (const char* d : {"2026-12-30", "2027-01-02", "2027-01-03", "2027-01-04"}) Play(d, 0);
    EXPECT_EQ(records().Streak(D("2027-01-05")), 3) << "today still open keeps yesterday's streak";
    Play("2027-01-05");
    EXPECT_EQ(records().Streak(D("2027-01-05")), 4);
    EXPECT_EQ(records().Streak(D("2027-01-07")), 0) << "a day missed ends the streak";
    // Filling the gap joins 30 December to 5 January: two days in December and five in January
    // make seven.
    Play("2026-12-31");
    Play("2027-01-01");
    EXPECT_EQ(records().Streak(D("2027-01-05")), 7) << "across the year's end";
}

TEST_F(DailyRecordsTest, AnUnreadableRecordStillCountsAsPlayedAndIsKept) {
    prefs().SetString(StoreKeys::Daily("2027-01-05"), "garbage");
    // This key has the daily prefix but no date after it. Dates() must skip it, which leaves the
    // 5th as its one entry below.
    prefs().SetString(StoreKeys::DAILY_PREFIX + std::string("not-a-date"), "3;1;1;0");
    engine::Log::Capture log;
    EXPECT_FALSE(records().Get(D("2027-01-05")));
    EXPECT_TRUE(records().Recorded(D("2027-01-05")));
    EXPECT_FALSE(records().Keep(D("2027-01-05"), {3, 1, true, 0}));
    EXPECT_EQ(prefs().GetString(StoreKeys::Daily("2027-01-05")), "garbage");
    EXPECT_EQ(records().Dates().size(), 1u);
    // Counted over the four calls to records() since the capture began: the unreadable text may
    // cost one warning in total, not one per call.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
