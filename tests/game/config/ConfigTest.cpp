/*
 * Checks how game results, bests, achievements and the coin gift's date-time go through Config
 * into the engine's key-value store and back. Tests seed the store through prefs(), call config()
 * and compare the stored text as well as the returned value, because that text is what a later run
 * has to read. The first config() call in a test loads the stored values and writes the version,
 * so anything Config should start with must be stored before it. The fixture gives each test a new
 * engine with an empty store, so nothing saved by one test reaches another.
 */
#include "game/config/Config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/Log.h"
#include "tests/game/config/GameDataFixture.h"

namespace {

using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::GameInfo;
using com::tarnwick::varrow::config::GameMode;
using engine::Log;
using engine::LogLevel;
using ::testing::ElementsAre;
using namespace std::chrono;

// The level number is the one value that varies, as it forms the store keys ("Stars_4" for level
// 4). The rest follows GameInfo's constructor order: 180 is the game time, 100 the object count, 8
// by 11 the size, and 30, 60, 90 the star times.
GameInfo LevelGame(int level) {
    return GameInfo(GameMode::LevelMode, 180.0f, 100, 8.0f, 11.0f, 0, std::vector<std::string>{"apple"},
                    std::nullopt, level, std::array<int32_t, 3>{30, 60, 90});
}

// Level id 0 and no star times: these games are stored under the name of their mode, not under a
// level number.
GameInfo ModeGame(GameMode mode) { return GameInfo(mode, 0.0f, 800, 18.0f, 23.0f, 5, {}, {}, 0, {}); }

class ConfigTest : public varrow_test::GameDataTest {
protected:
    Config& config() { return *Config::Instance(); }
};

// The HasKey check must come before config(), whose first call writes the key. VERSION() gives the
// value found before that write, hence 0 while the store already holds 1. The default of -5 tells
// a stored 1 from a missing key.
TEST_F(ConfigTest, FirstStartWritesTheVersionAndStartsAtLevelOne) {
    EXPECT_FALSE(prefs().HasKey("version"));
    EXPECT_EQ(config().VERSION(), 0);  // nothing was stored
    EXPECT_EQ(prefs().GetInt("version", -5), 1);
    EXPECT_EQ(config().lastLevel, 1);
    EXPECT_EQ(Config::Instance(), &config());
}

// The version is read first and overwritten afterwards, so VERSION() stays 7 while the store says
// 1. LoadAllConfig() reads the store again and picks up the 1.
TEST_F(ConfigTest, AnotherStoredVersionIsRewrittenWithoutTouchingData) {
    prefs().SetInt("version", 7);
    prefs().SetInt("LastLevel", 9);
    EXPECT_EQ(config().VERSION(), 7);
    EXPECT_EQ(prefs().GetInt("version"), 1);
    EXPECT_EQ(config().lastLevel, 9);
    config().LoadAllConfig();
    EXPECT_EQ(config().VERSION(), 1);
}

// Stars and the won status keep the best result, while the time in "Level_4" is that of the latest
// game. The text there is "time;best stars".
TEST_F(ConfigTest, BestStarsAndTheWonStatusStay) {
    config().SaveLevelData(LevelGame(4), 75.5f, 2, -1, "true");
    EXPECT_EQ(prefs().GetString("Stars_4"), "2");
    EXPECT_EQ(prefs().GetString("Status_4"), "true");
    EXPECT_EQ(prefs().GetString("Level_4"), "75.5;2");

    // A loss with 0 stars: the time drops to 0, but the stars come from the stored best, max(2, 0)
    // = 2, giving "0;2".
    config().SaveLevelData(LevelGame(4), 0.0f, 0, -1, "false");
    EXPECT_EQ(prefs().GetString("Stars_4"), "2");
    EXPECT_EQ(prefs().GetString("Status_4"), "true");
    EXPECT_EQ(prefs().GetString("Level_4"), "0;2");

    config().SaveLevelData(LevelGame(4), 120.0f, 3, -1, "true");
    EXPECT_EQ(prefs().GetString("Stars_4"), "3");
    EXPECT_EQ(prefs().GetString("Level_4"), "120;3");
}

// The cases share one store and run in order, so each expected result depends on the rows above
// it. Level and classic games need a win with a lower time; timed games need more finds, whether
// won or not. An equal count is no new best: 12 after 12 gives false, 13 gives true.
TEST_F(ConfigTest, BestsKeepTheFewestSecondsOfAWinAndTheMostTimedFindsUnderTheirOwnKeys) {
    struct Case {
        GameInfo game;
        float timeTaken;
        int finds;
        bool won;
        bool newBest;
    };
    const Case cases[] = {
        {LevelGame(3), 80.0f, 4, true, true},      // the first win of level 3
        {LevelGame(3), 95.0f, 4, true, false},     // slower
        {LevelGame(3), 50.0f, 4, false, false},    // lost: no best however fast
        {LevelGame(3), 62.5f, 4, true, true},      // faster
        {LevelGame(7), 99.0f, 4, true, true},      // another level has its own
        {ModeGame(GameMode::ClassicMode), 140.0f, 5, true, true},
        {ModeGame(GameMode::ClassicMode), 141.0f, 5, true, false},
        {ModeGame(GameMode::TimedMode), 0.0f, 12, false, true},  // timed games are lost by time
        {ModeGame(GameMode::TimedMode), 0.0f, 12, false, false},
        {ModeGame(GameMode::TimedMode), 0.0f, 13, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config().SaveBest(c.game, c.timeTaken, c.finds, c.won), c.newBest) << c.timeTaken << " " << c.finds;
    EXPECT_EQ(config().BestLevelTime(3), 62.5f);
    EXPECT_EQ(config().BestLevelTime(7), 99.0f);
    // Level 4 was not played here, and the answer is an empty optional rather than 0, which would
    // look like an unbeatable time.
    EXPECT_EQ(config().BestLevelTime(4), std::nullopt);
    EXPECT_EQ(config().BestClassicTime(), 140.0f);
    EXPECT_EQ(config().BestTimedFinds(), 13);
    // Keys end in the level number or the mode's name, so a level's best cannot collide with that
    // of a mode.
    EXPECT_EQ(prefs().GetFloat("BestTime_3"), 62.5f);
    EXPECT_EQ(prefs().GetFloat("BestTime_ClassicMode"), 140.0f);
    EXPECT_EQ(prefs().GetInt("BestFinds_TimedMode"), 13);
    // Nothing else was written: the result keys stay as the game's end wrote them.
    for (const char* key : {"Level_3", "Stars_3", "Status_3", "Mode_ClassicMode", "Mode_TimedMode"})
        EXPECT_FALSE(prefs().HasKey(key)) << key;
    // A stored best that is no number reads as none and is replaced by the next win.
    prefs().SetString("BestTime_9", "fast");
    EXPECT_EQ(config().BestLevelTime(9), std::nullopt);
    // 70 seconds counts as a first win, because the text "fast" is not taken as a time to beat.
    EXPECT_TRUE(config().SaveBest(LevelGame(9), 70.0f, 1, true));
    EXPECT_EQ(config().BestLevelTime(9), 70.0f);
}

// The status may go from "false" to "true", while the test of best stars above shows that it does
// not go back.
TEST_F(ConfigTest, ALostLevelTurnsWonLater) {
    config().SaveLevelData(LevelGame(5), 0.0f, 0, -1, "false");
    EXPECT_EQ(prefs().GetString("Status_5"), "false");
    EXPECT_EQ(prefs().GetString("Stars_5"), "0");
    config().SaveLevelData(LevelGame(5), 12.25f, 1, -1, "true");
    EXPECT_EQ(prefs().GetString("Status_5"), "true");
    EXPECT_EQ(prefs().GetString("Stars_5"), "1");
}

// The stored number is the maximum so far: level 3 after level 7 leaves 7, both in the store and
// in the loaded lastLevel field.
TEST_F(ConfigTest, LastLevelOnlyRises) {
    config().SaveLevelData(LevelGame(7), 1.0f, 0, -1, "false");
    config().SaveLevelData(LevelGame(3), 1.0f, 0, -1, "false");
    EXPECT_EQ(prefs().GetInt("LastLevel"), 7);
    EXPECT_EQ(config().lastLevel, 7);
}

// Mode records read "finds;time", the reverse of a level's "time;stars": 25 finds in 63.5 seconds
// give "25;63.5". The -1 passed for the stars does not show up in the text.
TEST_F(ConfigTest, ModeGamesWriteOnlyTheirModeKey) {
    config().SaveLevelData(ModeGame(GameMode::TimedMode), 0.0f, -1, 12, "false");
    config().SaveLevelData(ModeGame(GameMode::ClassicMode), 63.5f, -1, 25, "false");
    EXPECT_EQ(prefs().GetString("Mode_TimedMode"), "12;0");
    EXPECT_EQ(prefs().GetString("Mode_ClassicMode"), "25;63.5");
    EXPECT_FALSE(prefs().HasKey("LastLevel"));
    // rfind with position 0 can match only at the start of the key, so 0 means that the key has
    // the prefix and any other result that it has not.
    for (const auto& entry : prefs().All()) {
        EXPECT_NE(entry.key.rfind("Level_", 0), 0u) << entry.key;
        EXPECT_NE(entry.key.rfind("Stars_", 0), 0u) << entry.key;
    }
}

// Unreadable stars count as no earlier best, so the new 1 is stored. "maybe" is not "true" and
// gives way to "false". LastLevel is checked as well, to show that the save ran on past the bad
// value.
TEST_F(ConfigTest, ACorruptStarsValueIsReplacedInsteadOfFailingTheSave) {
    prefs().SetString("Stars_6", "two");
    prefs().SetString("Status_6", "maybe");
    Log::Capture log;
    config().SaveLevelData(LevelGame(6), 40.0f, 1, -1, "false");
    EXPECT_TRUE(log.Contains("\"Stars_6\" holds 'two', not a whole number", LogLevel::Warning));
    EXPECT_EQ(prefs().GetString("Stars_6"), "1");
    EXPECT_EQ(prefs().GetString("Level_6"), "40;1");
    EXPECT_EQ(prefs().GetString("Status_6"), "false");
    EXPECT_EQ(prefs().GetInt("LastLevel"), 6);
}

// Splitting an empty text gives one empty piece, so the size of the list is 1, not 0, before
// anything is won. Adding to the empty list puts no comma in front: "A", then "A,B".
TEST_F(ConfigTest, WonListAppendsAndSplitsPlainly) {
    EXPECT_THAT(config().GetAchievementsWon(), ElementsAre(""));
    config().AddAchievementToWinnedAchievements("A");
    EXPECT_EQ(prefs().GetString("playerWonAchievements"), "A");
    config().AddAchievementToWinnedAchievements("B");
    EXPECT_EQ(prefs().GetString("playerWonAchievements"), "A,B");
    EXPECT_THAT(config().GetAchievementsWon(), ElementsAre("A", "B"));
}

TEST_F(ConfigTest, AchievementListsAndRunningValues) {
    prefs().SetString("classicModeAchievements", "c1,c2");
    prefs().SetString("generalAchievements", "g1");
    // The general achievements are appended to those of the mode. A mode with nothing stored still
    // adds its one empty piece ahead of them, as the next check shows.
    EXPECT_THAT(config().GetModeAchievements("classicModeAchievements"), ElementsAre("c1", "c2", "g1"));
    EXPECT_THAT(config().GetModeAchievements("levelModeAchievements"), ElementsAre("", "g1"));
    const auto all = config().GetAllAchievements();
    ASSERT_EQ(all.size(), 3u);
    // The map has an entry for a list that was not stored, so at() does not throw for it.
    EXPECT_THAT(all.at("levelModeAchievements"), ElementsAre(""));
    EXPECT_THAT(all.at("classicModeAchievements"), ElementsAre("c1", "c2"));

    EXPECT_EQ(config().GetAchievementPlayerValue("Sprint", "time"), 0.0f);
    // The running value is stored under "title_criterion_PlayerStatus". Before the first update it
    // reads as 0.
    config().UpdateAchievementPlayerValue("Sprint", "time", 45.5f);
    EXPECT_EQ(prefs().GetFloat("Sprint_time_PlayerStatus"), 45.5f);
    EXPECT_EQ(config().GetAchievementPlayerValue("Sprint", "time"), 45.5f);
}

// --- the coin gift's date-time -------------------------------------------------------------

// Sets the process's time zone for one test (POSIX rules, so no zone database is needed).
class TimeZone {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer that
    // getenv returned. tzset makes the C library take up the new zone.
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    // A variable that was not set before is removed again, since an empty TZ is not the same as
    // none. Without the last tzset the library could go on using the test's zone.
    ~TimeZone() {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Holds no value if TZ was not set, which keeps that case apart from a TZ set to an empty
    // text.
    std::optional<std::string> saved;
};

// The 750 ms are there to be lost: the date-time text has whole seconds, so reading it back must
// give 13:05:09 exactly.
const Config::TimePoint MOMENT = sys_days{2025y / March / 1} + 13h + 5min + 9s + 750ms;

// With nothing stored the getter answers with the clock's time and leaves the store untouched, as
// the last check confirms.
TEST_F(ConfigTest, NothingStoredReadsAsThePresentMomentWithoutItsFraction) {
    TimeZone tz("UTC0");
    Config::SetClock([] { return MOMENT; });
    EXPECT_EQ(config().GetMoneyRewardAdDateTime(), "2025-03-01 13:05:09 +0000");
    EXPECT_EQ(Config::ParseDateTime(config().GetMoneyRewardAdDateTime()), floor<seconds>(MOMENT));
    EXPECT_FALSE(prefs().HasKey("MoneyRewardAdDateTime"));
}

TEST_F(ConfigTest, TheDateTimeReadsBackToTheSecondInAnyZone) {
    // POSIX zone offsets count hours west of Greenwich, so "<+03>-3" is three hours ahead of UTC.
    for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "<+03>-3", "<+0530>-5:30"}) {
        TimeZone tz(zone);
        // 2024-11-03 05:30 and 06:30 UTC are both 01:30 local time in New York.
        for (Config::TimePoint t : {MOMENT, Config::TimePoint(sys_days{2024y / November / 3} + 5h + 30min),
                                    Config::TimePoint(sys_days{2024y / November / 3} + 6h + 30min)}) {
            // The instant is stored as local text with its offset. Comparing instants after
            // parsing shows that the zone drops out again.
            config().SetNextMoneyRewardAdDateTime(Config::FormatDateTime(t + 1min));
            const auto back = Config::ParseDateTime(config().GetMoneyRewardAdDateTime());
            ASSERT_TRUE(back) << zone;
            EXPECT_EQ(*back, floor<seconds>(t + 1min)) << zone << " " << Config::FormatDateTime(t);
        }
    }
    TimeZone tz("EST5EDT,M3.2.0,M11.1.0");
    // Summer time ends at 06:00 UTC that day: 05:30 minus 4 hours and 06:30 minus 5 hours both
    // give 01:30. The offset alone tells the two texts apart.
    EXPECT_EQ(Config::FormatDateTime(sys_days{2024y / November / 3} + 5h + 30min), "2024-11-03 01:30:00 -0400");
    EXPECT_EQ(Config::FormatDateTime(sys_days{2024y / November / 3} + 6h + 30min), "2024-11-03 01:30:00 -0500");
}

// A text without an offset is taken as local time: 16:05:09 in a zone three hours ahead is
// 13:05:09 UTC, the same instant as with "+0300".
TEST_F(ConfigTest, DateTimeTextsOfOtherFormsReadAsLocalTimeOrNothing) {
    TimeZone tz("<+03>-3");
    EXPECT_EQ(Config::ParseDateTime("2025-03-01 16:05:09"), sys_days{2025y / March / 1} + 13h + 5min + 9s);
    EXPECT_EQ(Config::ParseDateTime("2025-03-01 16:05:09 +0300"), sys_days{2025y / March / 1} + 13h + 5min + 9s);
    // Besides plain nonsense the list has a day the calendar lacks, an hour and a minute past
    // their range, missing leading zeros, a "T" separator, a colon in the offset and a trailing
    // blank.
    for (const char* bad : {"", "soon", "2025-02-30 10:00:00", "2025-03-01 24:00:00", "2025-03-01 10:60:00",
                            "2025-3-1 10:00:00", "2025-03-01T10:00:00", "2025-03-01 10:00:00 +03:00",
                            "2025-03-01 10:00:00 ", "03/01/2025 10:00:00"}) {
        EXPECT_FALSE(Config::ParseDateTime(bad)) << bad;
    }
}

TEST_F(ConfigTest, AnUnparsableStoredDateTimeOffersTheGiftNowAndWarnsOnce) {
    TimeZone tz("UTC0");
    Config::SetClock([] { return MOMENT; });
    prefs().SetString("MoneyRewardAdDateTime", "01.03.2025 14:05:09");
    Log::Capture log;
    // Three reads stand for three frames: each falls back to the clock's time, yet together they
    // log one warning instead of one per frame.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(config().GetMoneyRewardAdDateTime(), "2025-03-01 13:05:09 +0000");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("\"MoneyRewardAdDateTime\" holds '01.03.2025 14:05:09', not a date-time",
                             LogLevel::Warning));
    // A value of another type reads as the default: the gift is offered.
    prefs().SetInt("MoneyRewardAdDateTime", 5);
    EXPECT_EQ(config().GetMoneyRewardAdDateTime(), "2025-03-01 13:05:09 +0000");
}

TEST_F(ConfigTest, StoredTimesKeepEveryBitOfTheFloat) {
    // Eight significant digits: a six-digit text ("%g") would read back as another float.
    for (const float time : {59.123455f, 1234.5677f, 0.000123456789f, 3.4e38f}) {
        SCOPED_TRACE(time);
        config().SaveLevelData(LevelGame(2), time, 1, -1, "true");
        config().SaveLevelData(ModeGame(GameMode::ClassicMode), time, -1, 4, "false");
        const std::string level = prefs().GetString("Level_2");
        const std::string mode = prefs().GetString("Mode_ClassicMode");
        // Level text has the time in front of the semicolon and mode text has it behind, so the
        // two are cut differently below.
        ASSERT_EQ(level.substr(level.find(';')), ";1");
        ASSERT_EQ(mode.substr(0, mode.find(';') + 1), "4;");
        // Exact equality is intended here, as a tolerance would hide a lost last digit.
        EXPECT_EQ(std::stof(level.substr(0, level.find(';'))), time) << level;
        EXPECT_EQ(std::stof(mode.substr(mode.find(';') + 1)), time) << mode;
    }
}

// The shortest digits that read back as the same float: 0.1f gives "0.1" and not 0.100000001,
// whole numbers have no decimal point, and 16777216 (2 to the 24th) is not put in exponent form.
// The function is static, so no engine is needed.
TEST(ConfigFloatTextTest, ShortestRoundTripText) {
    EXPECT_EQ(Config::FloatText(0.0f), "0");
    EXPECT_EQ(Config::FloatText(45.5f), "45.5");
    EXPECT_EQ(Config::FloatText(0.1f), "0.1");
    EXPECT_EQ(Config::FloatText(-1.0f), "-1");
    EXPECT_EQ(Config::FloatText(16777216.0f), "16777216");
}

}  // namespace
