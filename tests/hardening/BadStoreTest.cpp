// A bad preference store: values of the wrong type and garbage text under every key the game
// keeps (stars, status, level results, dates, achievement values and lists, coins, experience,
// the day counter, switches, language), and a store file that is not a store at all. A level
// game and the headless tour through the menu, the level map, the achievements popup and four
// games run on each: no crash, every game ends with its summary, and the store holds the results
// afterwards.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"
#include "tests/hardening/StoreCheck.h"

namespace hardening {
namespace {

// One way of spoiling a store. make writes the file at path before the game opens it. name becomes
// the last part of the test's name through the generator at the bottom, so it has to be unique and
// made of letters, digits or underscores, as googletest requires.
struct BadStore {
    std::string name;
    std::function<void(const std::string& path)> make;
};

// Status_1 goes in as the integer 1, while ExpectStored wants the text "true" once level 1 is won,
// so the game has to replace the value and not just survive reading it. The Prefs object ends with
// the function, before the child opens the same file.
void WrongTypes(const std::string& path) {
    engine::Prefs p(path);
    p.SetInt("Stars_1", 3);
    p.SetInt("Status_1", 1);
    p.SetFloat("Level_1", 12.5f);
    p.SetString("LastLevel", "7");
    p.SetString("version", "1");
    p.SetInt("Mode_ClassicMode", 21);
    p.SetFloat("Mode_TimedMode", 3);
    p.SetString("coins", "450");
    p.SetString("xp", "100");
    p.SetInt("lastDate", 20250301);
    p.SetString("curretDay", "3");
    p.SetInt("MoneyRewardAdDateTime", 0);
    p.SetInt("playerWonAchievements", 1);
    p.SetFloat("levelModeAchievements", 2);
    p.SetInt("generalAchievements", 0);
    p.SetString("music", "1");
    p.SetFloat("sound", 1);
    p.SetInt("language", 0);
    p.SetString("notification", "on");
    p.SetString("First Steps_gameWon_PlayerStatus", "1");
    p.SetInt("Marathon_time_PlayerStatus", 5);
}

// Text that fails in different ways: no number at all, a number too large for 32 bits, negative,
// empty, or only separators. If "three" were still under Stars_1 after a game, IntOf would give -1
// and the star check would fail.
void GarbageText(const std::string& path) {
    engine::Prefs p(path);
    p.SetString("Stars_1", "three");
    p.SetString("Stars_2", "99999999999");
    p.SetString("Stars_3", "-5");
    p.SetString("Status_1", "yes");
    p.SetString("Status_2", "");
    // The bytes ff and fe never occur in valid UTF-8, so this is text that a strict decoder has to
    // refuse.
    p.SetString("Status_3", "\xff\xfe\x01");
    p.SetString("Level_1", ";;;");
    p.SetString("Level_2", "nan;nan");
    p.SetString("Mode_ClassicMode", "x;y;z");
    p.SetString("Mode_TimedMode", "");
    p.SetString("MoneyRewardAdDateTime", "9999-12-31 23:59:59 -2359");
    // Built like a date, but February has no 31st day and hour, minute and second are all out of
    // range.
    p.SetString("lastDate", "31/02/2025 25:61:61");
    p.SetString("playerWonAchievements", ",,First Steps,,\xff,");
    // Split at commas, this is 5001 empty entries and not one title.
    p.SetString("levelModeAchievements", std::string(5000, ','));
    p.SetString("classicModeAchievements", "Unknown Title,,");
    p.SetString("generalAchievements", "\n");
    p.SetString("language", "../../etc/passwd");
    p.SetString("First Steps_gameWon_PlayerStatus", "");
}

// Values at or past the edges of their types: NaN and the infinities, the ends of int, and dates
// at the far end of the calendar.
void Extremes(const std::string& path) {
    engine::Prefs p(path);
    const float inf = std::numeric_limits<float>::infinity();
    p.SetFloat("coins", std::numeric_limits<float>::quiet_NaN());
    p.SetFloat("xp", inf);
    // Adding one to this value overflows a signed int, so a day counter that simply counts on
    // would show in a sanitizer build.
    p.SetInt("curretDay", std::numeric_limits<int>::max());
    p.SetInt("LastLevel", std::numeric_limits<int>::min());
    p.SetInt("version", 99);
    // One more than the largest 32-bit int, 2147483647.
    p.SetString("Stars_1", "2147483648");
    p.SetString("Status_1", "true");
    p.SetString("Stars_2", "3");
    p.SetString("Status_2", "false");
    p.SetString("MoneyRewardAdDateTime", "0000-01-01 00:00:00 +0000");
    p.SetString("lastDate", "01/01/0001 00:00:00");
    p.SetInt("music", -1);
    p.SetInt("sound", 2);
    p.SetFloat("First Steps_gameWon_PlayerStatus", std::numeric_limits<float>::quiet_NaN());
    p.SetFloat("Marathon_time_PlayerStatus", -inf);
    p.SetFloat("Seeker_corrObjectClick_PlayerStatus", 3.4e38f);
}

// An SQLite file begins with these 15 characters and a zero byte. Here the 16th byte is 7f, so the
// start looks right but the header is wrong. The stream is a temporary, so the file is flushed and
// closed when the statement ends.
void NotAStore(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "SQLite format 3" << std::string(4000, '\x7f');
}

// googletest finds this by argument-dependent lookup and prints the name in its messages; without
// it the struct would be shown as raw bytes.
void PrintTo(const BadStore& s, std::ostream* os) { *os << s.name; }

// Reads the number at the start of text: "3" gives 3. Where from_chars fails, on "", "three" or
// "2147483648", v keeps its -1, which is below any real star count and so fails the comparison in
// ExpectStored.
int IntOf(const std::string& text) {
    int v = -1;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The results printed are in the store: the best stars as a whole number, a won level "true".
void ExpectStored(const std::string& store, const ScratchDir& dir, const std::vector<PrintedGame>& games) {
    // A failed ASSERT below leaves only this function; the calling test goes on.
    const StoreSnapshot s = SnapshotStore(store, dir / "check.sqlite");
    ASSERT_EQ(s.integrity, "ok");
    ASSERT_FALSE(s.movedAside) << s.errors;
    for (const PrintedGame& g : games) {
        if (g.mode != "level") {
            // For the modes without levels only the presence of the key is checked, not its value.
            // Any mode other than classic or relaxed is looked up as timed.
            EXPECT_TRUE(s.Get(g.mode == "classic" ? "Mode_ClassicMode" : g.mode == "relaxed" ? "Mode_RelaxedMode" : "Mode_TimedMode")) << g.mode;
            continue;
        }
        const std::string n = std::to_string(g.level);
        const int stars = IntOf(s.Get("Stars_" + n).value_or(""));
        // At least, not equal: the store keeps the best result. If level 1 is played twice, with 3
        // stars and then 1, the stored 3 has to satisfy both games.
        EXPECT_GE(stars, g.stars) << "Stars_" << n << " is '" << s.Get("Stars_" + n).value_or("") << "'";
        if (g.won) {
            EXPECT_EQ(s.Get("Status_" + n).value_or(""), "true") << "Status_" << n;
        }
    }
    // A store without coins passes. The Extremes store starts with NaN here, so the check shows
    // that it did not live through the game; text that is no number makes stof throw, which also
    // fails the test.
    if (const auto coins = s.Get("coins")) {
        EXPECT_TRUE(std::isfinite(std::stof(*coins))) << *coins;
    }
}

// Collects the games in the order they were printed; lines that Parse does not accept are passed
// over.
std::vector<PrintedGame> Summaries(const std::string& out) {
    std::vector<PrintedGame> games;
    for (const std::string& line : Lines(out))
        if (auto g = PrintedGame::Parse(line)) games.push_back(*g);
    return games;
}

class BadStoreTest : public ::testing::TestWithParam<BadStore> {
protected:
    // Once for the suite is enough: the setting is in this process's environment, which
    // ChildProcess hands to every child it starts.
    static void SetUpTestSuite() { UseHeadlessEnvironment(); }
};

TEST_P(BadStoreTest, ALevelGameAndTheTourRunOnIt) {
    ScratchDir dir;
    {
        // Each of the two runs gets its own freshly spoiled file, so the tour cannot profit from
        // values the level game has already put right.
        const std::string store = dir / "game.sqlite";
        GetParam().make(store);
        const Finished game = RunVarrow(
            {"--headless", "--autoplay", "--level", "1", "--ads", "instant", "--seed", "2", "--prefs", store});
        EXPECT_TRUE(game.end.exited && game.end.exitCode == 0) << Describe(game.end) << "\n" << game.err;
        // Checked apart from the exit status, because UndefinedBehaviorSanitizer by default
        // reports and carries on, so a run with a report can still exit with 0.
        EXPECT_EQ(SanitizerReport(game.err), "") << game.err;
        const auto games = Summaries(game.out);
        ASSERT_EQ(games.size(), 1u) << game.out << game.err;
        ExpectStored(store, dir, games);
    }
    {
        const std::string store = dir / "tour.sqlite";
        GetParam().make(store);
        const Finished tour = RunVarrow({"--headless", "--tour", "--ads", "instant", "--seed", "4", "--prefs", store,
                                         "--shots", dir / "shots"},
                                        600);
        EXPECT_TRUE(tour.end.exited && tour.end.exitCode == 0) << Describe(tour.end) << "\n" << tour.out << tour.err;
        EXPECT_EQ(SanitizerReport(tour.err), "") << tour.err;
        const auto games = Summaries(tour.out);
        // Level 1, level 2, classic, timed, relaxed, level 1 wide, level 1 won to leave it with the
        // back key.
        EXPECT_EQ(games.size(), 7u) << tour.out << tour.err;
        ExpectStored(store, dir, games);
        // The pointer from c_str() belongs to a temporary vector, which lives until the whole
        // printf statement is done. front() is reached only when there is a line.
        std::printf("%s: the tour logged %zu lines; the first: %s\n", GetParam().name.c_str(), Lines(tour.err).size(),
                    Lines(tour.err).empty() ? "-" : Lines(tour.err).front().c_str());
    }
}

// A new kind of bad store runs only once it is listed here.
INSTANTIATE_TEST_SUITE_P(Stores, BadStoreTest,
                         ::testing::Values(BadStore{"WrongTypes", WrongTypes}, BadStore{"GarbageText", GarbageText},
                                           BadStore{"Extremes", Extremes}, BadStore{"NotAStore", NotAStore}),
                         [](const ::testing::TestParamInfo<BadStore>& info) { return info.param.name; });

}  // namespace
}  // namespace hardening
