/*
 * Runs CheckAchievements on small achievement tables and checks three results: the titles it
 * returns, the running value stored per title and criterion, and the comma-joined list of won
 * titles. Rows become XML, Use installs that XML and restarts, and each finished game is then
 * folded into the stored values before they are compared with their targets. Stored values and
 * wins carry over from one call to the next within a test, so the order of the games matters. The
 * fold, comparison and target rules are also tested directly, without a table or a store.
 */
#include "game/config/Achivements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/Log.h"
#include "game/config/AchievementSchema.h"
#include "kit/util/FormatError.h"
#include "kit/util/KeyNotFoundError.h"
#include "tests/game/config/GameDataFixture.h"

namespace {

using com::tarnwick::plinth::util::FormatError;
using com::tarnwick::plinth::util::KeyNotFoundError;
using com::tarnwick::varrow::config::AchievementSchema;
using com::tarnwick::varrow::config::Achivements;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::GameMode;
using engine::Log;
using engine::LogEntry;
using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The type picks the group: "0" for level games, "1" for classic, "2" for timed, and "3" for the
// general group, which is evaluated after a game of any mode.
struct Row {
    std::string type;
    std::string title;
    std::string criteria;
    // Four comma-separated fields per criterion: name, comparison, target, fold. "time,<,60,="
    // replaces the running time with the latest game's and holds while that is below 60.
    std::string condition;
};

// A raw '<' in a condition would open a tag and break the table. Ampersands pass through
// unchanged, and only the condition goes through here, so titles and criteria in a Row must
// already be valid XML text.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Ids count up from 1 in row order, and the items keep that order, which tests rely on when they
// expect one title before another. No rows gives an empty root element.
std::string Table(const std::vector<Row>& rows) {
    std::string xml = "<achievements>";
    int id = 1;
    for (const Row& r : rows) {
        xml += "<item id=\"" + std::to_string(id++) + "\" type=\"" + r.type + "\"><title>" + r.title +
               "</title><allCriteria>" + r.criteria + "</allCriteria><condition>" + Escaped(r.condition) +
               "</condition></item>";
    }
    return xml + "</achievements>";
}

// These four names are all that a criterion can refer to; any other name makes CheckAchievements
// throw. A win is passed as 1 and a loss as 0, so summing gameWon counts wins.
std::map<std::string, float> Game(float time, float clicks, float powerUp, float won) {
    return {{"time", time}, {"corrObjectClick", clicks}, {"powerUp", powerUp}, {"gameWon", won}};
}

class AchivementsTest : public varrow_test::GameDataTest {
protected:
    // Replaces the achievement table and starts a new run that reads it.
    void Use(const std::vector<Row>& rows) {
        WriteTable("AchievementData", Table(rows));
        Restart();
    }
    // Looked up on every call, so no test keeps a reference across the restart in Use.
    Achivements& achievements() { return *Achivements::Instance(); }
    Config& config() { return *Config::Instance(); }
    // Reads the folded value from the store, not the last game's input. A criterion that was never
    // evaluated reads as 0.
    float Running(const std::string& title, const std::string& criterion) {
        return config().GetAchievementPlayerValue(title, criterion);
    }
    // The raw stored text, so order, repeats and commas inside titles stay visible;
    // GetAchievementsWon would split them.
    std::string WonList() { return prefs().GetString("playerWonAchievements"); }
};

TEST_F(AchivementsTest, ALevelSprintIsWonByAFastWinOnly) {
    Use({{"0", "Sprint", "time,gameWon", "time,<,60,=,gameWon,==,1,="}});
    // All criteria must hold: 30 < 60 does, but gameWon is 0. Both values are stored even though
    // nothing is won.
    EXPECT_THAT(achievements().CheckAchievements(Game(30, 10, 0, 0), GameMode::LevelMode), IsEmpty());
    EXPECT_EQ(Running("Sprint", "time"), 30.0f);
    EXPECT_EQ(Running("Sprint", "gameWon"), 0.0f);
    EXPECT_EQ(WonList(), "");

    // The "=" fold keeps the latest game, not the best: 45.5 replaces the faster 30.
    EXPECT_THAT(achievements().CheckAchievements(Game(45.5f, 10, 0, 1), GameMode::LevelMode), ElementsAre("Sprint"));
    EXPECT_EQ(Running("Sprint", "time"), 45.5f);
    EXPECT_EQ(WonList(), "Sprint");
}

TEST_F(AchivementsTest, LifetimeSumsAcrossModesAndAWonTitleIsNeverEvaluatedAgain) {
    Use({{"3", "Finder", "corrObjectClick", "corrObjectClick,>=,50,+"},
         {"3", "Winner", "gameWon", "gameWon,>=,2,+"}});
    // Two games give 20 + 20 = 40 finds, short of 50, and 1 + 0 = 1 win, short of 2. The third
    // brings them to 60 and 2, so both titles are won at once.
    EXPECT_THAT(achievements().CheckAchievements(Game(10, 20, 0, 1), GameMode::ClassicMode), IsEmpty());
    EXPECT_THAT(achievements().CheckAchievements(Game(10, 20, 0, 0), GameMode::TimedMode), IsEmpty());
    EXPECT_EQ(Running("Finder", "corrObjectClick"), 40.0f);
    EXPECT_EQ(Running("Winner", "gameWon"), 1.0f);
    EXPECT_THAT(achievements().CheckAchievements(Game(10, 20, 0, 1), GameMode::LevelMode),
                ElementsAre("Finder", "Winner"));
    EXPECT_EQ(WonList(), "Finder,Winner");

    // A fourth game would make 80 finds and 3 wins. The values stay at 60 and 2 because a won
    // title is skipped before its fold, not just left out of the result.
    EXPECT_THAT(achievements().CheckAchievements(Game(10, 20, 0, 1), GameMode::LevelMode), IsEmpty());
    EXPECT_EQ(Running("Finder", "corrObjectClick"), 60.0f);
    EXPECT_EQ(Running("Winner", "gameWon"), 2.0f);
}

TEST_F(AchivementsTest, OnlyTheGeneralGroupAndTheGamesModeAreEvaluated) {
    Use({{"0", "L", "gameWon", "gameWon,==,1,="},
         {"1", "C", "gameWon", "gameWon,==,1,="},
         {"2", "T", "powerUp,gameWon", "powerUp,==,0,=,gameWon,==,1,="},
         {"3", "G", "gameWon", "gameWon,==,1,="}});
    // "T" is evaluated but fails on powerUp 1 == 0, and its value is still stored. "L" and "C"
    // belong to other modes and are not folded at all.
    EXPECT_THAT(achievements().CheckAchievements(Game(3, 5, 1, 1), GameMode::TimedMode), ElementsAre("G"));
    EXPECT_EQ(Running("T", "powerUp"), 1.0f);
    EXPECT_EQ(Running("L", "gameWon"), 0.0f);
    EXPECT_EQ(Running("C", "gameWon"), 0.0f);
    // "G" would hold again but is already in the won list, so only "T" is returned.
    EXPECT_THAT(achievements().CheckAchievements(Game(3, 5, 0, 1), GameMode::TimedMode), ElementsAre("T"));
    EXPECT_EQ(WonList(), "G,T");
}

TEST_F(AchivementsTest, GeneralWinsComeBeforeTheModesWins) {
    // The timed row comes first in the table, yet the general group is evaluated first and so
    // leads both the result and the stored list.
    Use({{"2", "TimedWin", "gameWon", "gameWon,==,1,="}, {"3", "AnyWin", "gameWon", "gameWon,==,1,="}});
    EXPECT_THAT(achievements().CheckAchievements(Game(3, 5, 0, 1), GameMode::TimedMode),
                ElementsAre("AnyWin", "TimedWin"));
    EXPECT_EQ(WonList(), "AnyWin,TimedWin");
}

TEST_F(AchivementsTest, TheSameTitleInTwoGroupsIsEvaluatedTwiceAndRecordedTwice) {
    Use({{"3", "Twice", "corrObjectClick", "corrObjectClick,>=,1,+"},
         {"1", "Twice", "corrObjectClick", "corrObjectClick,>=,1,+"}});
    // The general pass's win is not yet recorded when the classic pass runs, so the title is
    // folded again: 0 + 2 = 2, then 2 + 2 = 4.
    EXPECT_THAT(achievements().CheckAchievements(Game(3, 2, 0, 1), GameMode::ClassicMode),
                ElementsAre("Twice", "Twice"));
    EXPECT_EQ(Running("Twice", "corrObjectClick"), 4.0f);  // folded once per evaluation
    EXPECT_EQ(WonList(), "Twice,Twice");
}

TEST_F(AchivementsTest, ATitleWithACommaNeverMatchesTheWonListAndIsWonAgain) {
    Use({{"3", "Quick, Sharp", "gameWon", "gameWon,==,1,="}});
    EXPECT_THAT(achievements().CheckAchievements(Game(1, 1, 0, 1), GameMode::LevelMode), ElementsAre("Quick, Sharp"));
    // The stored list is split at commas, leaving "Quick" and " Sharp" with its leading space.
    // Neither equals the full title, so each further win appends it again.
    EXPECT_THAT(config().GetAchievementsWon(), ElementsAre("Quick", " Sharp"));
    EXPECT_THAT(achievements().CheckAchievements(Game(1, 1, 0, 1), GameMode::LevelMode), ElementsAre("Quick, Sharp"));
    EXPECT_EQ(WonList(), "Quick, Sharp,Quick, Sharp");
}

TEST_F(AchivementsTest, WithNothingWonAnEmptyTitleCountsAsWon) {
    Use({{"3", "", "gameWon", "gameWon,==,1,="}, {"3", "Named", "gameWon", "gameWon,==,1,="}});
    EXPECT_THAT(achievements().CheckAchievements(Game(1, 1, 0, 1), GameMode::LevelMode), ElementsAre("Named"));
    // Keys are title, criterion and "PlayerStatus" joined by underscores, hence the leading
    // underscore for an empty title. The missing key shows the title was skipped before any fold.
    EXPECT_FALSE(prefs().HasKey("_gameWon_PlayerStatus"));
}

TEST_F(AchivementsTest, AnUnknownComparisonNeverHoldsButStillFolds) {
    // "=>" is not a known comparison and yields false. The fold comes first, so three games still
    // add 5 each.
    Use({{"3", "Never", "corrObjectClick", "corrObjectClick,=>,0,+"}});
    for (int game = 0; game < 3; ++game)
        EXPECT_THAT(achievements().CheckAchievements(Game(1, 5, 0, 1), GameMode::LevelMode), IsEmpty());
    EXPECT_EQ(Running("Never", "corrObjectClick"), 15.0f);
}

TEST_F(AchivementsTest, ProductAndQuotientFoldsStartFromZero) {
    // The running value is the left operand: 0 * 5 stays 0 and never exceeds 0, while 0 / 5 = 0 is
    // below 1 and wins in the first game.
    Use({{"3", "Times", "corrObjectClick", "corrObjectClick,>,0,*"},
         {"3", "Over", "corrObjectClick", "corrObjectClick,<,1,/"},
         {"3", "ZeroOverZero", "powerUp", "powerUp,<,1,/"}});
    for (int game = 0; game < 3; ++game) achievements().CheckAchievements(Game(1, 5, 0, 0), GameMode::LevelMode);
    EXPECT_EQ(Running("Times", "corrObjectClick"), 0.0f);
    EXPECT_EQ(Running("Over", "corrObjectClick"), 0.0f);
    // 0 / 0 the first time; the running value stays NaN and no comparison holds again.
    EXPECT_TRUE(std::isnan(Running("ZeroOverZero", "powerUp")));
    // "Over" (0 < 1) holds from the first game: only "Times" and the NaN one stay unwon.
    EXPECT_EQ(WonList(), "Over");
}

TEST_F(AchivementsTest, CriteriaNamedTwiceKeepTheFirstPlaceAndTheLastFields) {
    // The last gameWon fields apply: 0 + 1 equals 1. Under the first set, 1 == 5 would fail and
    // nothing would be won.
    Use({{"3", "Dup", "gameWon,time,gameWon", "gameWon,==,5,=,time,>,0,=,gameWon,==,1,+"}});
    Log::Capture log;
    EXPECT_THAT(achievements().CheckAchievements(Game(2, 1, 0, 1), GameMode::LevelMode), ElementsAre("Dup"));
    std::vector<std::string> heads;
    // One such line is logged per evaluated criterion, so two heads for three names show that the
    // duplicate was merged into the first position.
    for (const LogEntry& e : log.Entries())
        if (e.text.rfind("ACHIEVEMENT INFO FOR: ", 0) == 0) heads.push_back(e.text);
    EXPECT_THAT(heads, ElementsAre("ACHIEVEMENT INFO FOR: Dup -- gameWon", "ACHIEVEMENT INFO FOR: Dup -- time"));
}

TEST_F(AchivementsTest, OneCriterionLogsItsFieldsAndResult) {
    Use({});
    Log::Capture log;
    prefs().SetFloat("Lifetime_corrObjectClick_PlayerStatus", 40.0f);
    // Called directly, this needs no table row. The fields are comparison, target, fold: 40 + 6 =
    // 46, and 46 >= 45.5 holds. The last log line shows the target, then the new running value.
    EXPECT_TRUE(achievements().AchievementUpdateAndResult("Lifetime", "corrObjectClick", {">=", "45.5", "+"}, 6.0f));
    std::vector<std::string> lines;
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Info) lines.push_back(e.text);
    EXPECT_THAT(lines, ElementsAre("ACHIEVEMENT INFO FOR: Lifetime -- corrObjectClick", ">=", "45.5", "+",
                                   "Lifetime: corrObjectClick => 45.5 -- 46"));
    EXPECT_EQ(Running("Lifetime", "corrObjectClick"), 46.0f);
}

TEST(AchivementsRulesTest, FoldsAndComparisons) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FoldCase {
        const char* op;
        float s, v, expected;
    };
    // s is the running value and v the game's, so "-" gives 2 - 3 = -1. An empty operator returns
    // the game's value, as "=" does.
    for (const FoldCase& c : std::vector<FoldCase>{{"+", 2, 3, 5},
                                                   {"-", 2, 3, -1},
                                                   {"*", 2, 3, 6},
                                                   {"/", 3, 2, 1.5f},
                                                   {"=", 2, 3, 3},
                                                   {"max", 2, 3, 3},
                                                   {"", 2, 3, 3},
                                                   {"/", 1, 0, std::numeric_limits<float>::infinity()}}) {
        EXPECT_EQ(Achivements::Fold(c.op, c.s, c.v), c.expected) << c.op;
    }
    // NaN never equals itself, so these results need isnan rather than a row in the table above.
    EXPECT_TRUE(std::isnan(Achivements::Fold("/", 0, 0)));
    EXPECT_TRUE(std::isnan(Achivements::Fold("+", nan, 1)));

    struct CompareCase {
        const char* op;
        float running, target;
        bool holds;
    };
    // The running value stands on the left. An unknown operator is false whatever the numbers:
    // "!=" fails even for 5 and 1.
    for (const CompareCase& c : std::vector<CompareCase>{{">", 2, 1, true},   {">", 1, 1, false},  {"<", 1, 2, true},
                                                         {"<", 2, 2, false},  {"==", 1, 1, true},  {"==", 1, 1.5f, false},
                                                         {"<=", 2, 2, true},  {"<=", 3, 2, false}, {">=", 2, 2, true},
                                                         {">=", 1, 2, false}, {"=>", 5, 1, false}, {"!=", 5, 1, false}}) {
        EXPECT_EQ(Achivements::Compare(c.op, c.running, c.target), c.holds) << c.running << c.op << c.target;
    }
    for (const char* op : {">", "<", "==", "<=", ">="}) {
        EXPECT_FALSE(Achivements::Compare(op, nan, 1)) << op;
        EXPECT_FALSE(Achivements::Compare(op, 1, nan)) << op;
    }
}

TEST(AchivementsRulesTest, TargetsAreDecimalNumbers) {
    EXPECT_EQ(Achivements::ParseTarget("60", "t"), 60.0f);
    EXPECT_EQ(Achivements::ParseTarget(" 45.5 ", "t"), 45.5f);
    EXPECT_EQ(Achivements::ParseTarget("-2", "t"), -2.0f);
    EXPECT_EQ(Achivements::ParseTarget("+.5", "t"), 0.5f);
    EXPECT_EQ(Achivements::ParseTarget("1e3", "t"), 1000.0f);
    // The whole text must be one finite number: trailing digits after a space, a second point or a
    // doubled sign is an error, and so are the words nan and inf.
    for (const char* bad : {"", " ", "ten", "1.5.2", "nan", "inf", "12 3", "--1"})
        EXPECT_THROW(Achivements::ParseTarget(bad, "t"), FormatError) << bad;
}

TEST_F(AchivementsTest, ACriterionTheGameDoesNotSupplyEndsTheCallAndRecordsNothing) {
    Use({{"3", "First", "gameWon", "gameWon,==,1,="}, {"3", "Typo", "gameWon,corrObjectClik", "gameWon,==,1,+,c,>,1,+"}});
    try {
        achievements().CheckAchievements(Game(1, 1, 0, 1), GameMode::LevelMode);
        FAIL() << "unknown criterion";
    } catch (const KeyNotFoundError& e) {
        EXPECT_STREQ(e.what(), "AchievementData: 'Typo': the criterion 'corrObjectClik' is not a value the game supplies");
    }
    EXPECT_EQ(Running("First", "gameWon"), 1.0f);  // stored before the error
    // The first criterion was folded before the second one threw. Progress is not rolled back, so
    // repeating this game would add to the sum again.
    EXPECT_EQ(Running("Typo", "gameWon"), 1.0f);
    EXPECT_EQ(WonList(), "");  // "First" held, but recording comes after both passes
}

TEST_F(AchivementsTest, ShortConditionsBadTargetsAndEmptyCriteriaFail) {
    // The second criterion has only three of its four fields, so reading its fold runs past the
    // end of the list and throws.
    Use({{"1", "Short", "gameWon,time", "gameWon,==,1,=,time,<,60"}});
    EXPECT_THROW(achievements().CheckAchievements(Game(1, 1, 0, 1), GameMode::ClassicMode), std::out_of_range);

    Use({{"2", "BadTarget", "gameWon", "gameWon,==,one,+"}});
    try {
        achievements().CheckAchievements(Game(1, 1, 0, 1), GameMode::TimedMode);
        FAIL() << "bad target";
    } catch (const FormatError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("'one' is not a number (AchievementData: 'BadTarget': target of 'gameWon')"));
    }
    EXPECT_EQ(Running("BadTarget", "gameWon"), 1.0f);  // folded and stored before the target is read

    // An empty criteria list is an error, not an achievement won for want of anything to check.
    Use({{"0", "NoCriteria", "", "x,==,1,="}});
    EXPECT_THROW(achievements().CheckAchievements(Game(1, 1, 0, 1), GameMode::LevelMode), KeyNotFoundError);
}

TEST_F(AchivementsTest, AnItemWithoutValidTypeEndsItsGroupsScan) {
    Use({{"3", "Before", "gameWon", "gameWon,==,1,="},
         {"general", "Broken", "gameWon", "gameWon,==,1,="},
         {"3", "After", "gameWon", "gameWon,==,1,="}});
    Log::Capture log;
    // The bad type is logged as a warning rather than thrown. Wins found earlier in the group are
    // kept, but "After", which would also hold, is never reached.
    EXPECT_THAT(achievements().CheckAchievements(Game(1, 1, 0, 1), GameMode::LevelMode), ElementsAre("Before"));
    EXPECT_TRUE(log.Contains("XMLManager.GetPropertyString Exception : ", LogLevel::Warning));
}

// Every shipped achievement can be won by ordinary play: twenty rounds of a fast won level, a slow
// lost level with a power-up, two won classic games and a lost timed game with 25 finds.
TEST_F(AchivementsTest, EveryShippedAchievementIsWonByOrdinaryPlay) {
    Log::SetPrintLevel(LogLevel::Warning);  // thousands of evaluation lines
    // One round supplies 10 + 5 + 22 + 22 + 25 = 84 finds, 3 wins and 1 power-up, so a general sum
    // that is not yet won can reach 1680, 60 and 20.
    for (int round = 0; round < 20; ++round) {
        achievements().CheckAchievements(Game(40, 10, 0, 1), GameMode::LevelMode);
        achievements().CheckAchievements(Game(180, 5, 1, 0), GameMode::LevelMode);
        achievements().CheckAchievements(Game(100, 22, 0, 1), GameMode::ClassicMode);
        achievements().CheckAchievements(Game(100, 22, 0, 1), GameMode::ClassicMode);
        achievements().CheckAchievements(Game(-0.5f, 25, 0, 0), GameMode::TimedMode);
    }
    Log::SetPrintLevel(LogLevel::Info);
    std::vector<std::string> won = config().GetAchievementsWon();
    std::vector<std::string> titles;
    for (pugi::xml_node item : com::tarnwick::plinth::util::XMLManager::GetAllItems(AchievementSchema::TABLE))
        titles.push_back(com::tarnwick::plinth::util::XMLManager::GetNodePropertyString(item, "title"));
    // Keeps the match below from meaning little if the table loaded with few or no items.
    EXPECT_GE(titles.size(), 15u);
    // Titles are won in an order that depends on play, so order is ignored, but counts are not: a
    // title recorded twice, or split at a comma, fails here.
    EXPECT_THAT(won, ::testing::UnorderedElementsAreArray(titles));
}

}  // namespace
