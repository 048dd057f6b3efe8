/*
 * Checks how one level's row of an XML table becomes a GameInfo: ids are paired with counts by
 * position, and whole numbers are converted to the float fields. The fixture writes its own
 * "Cases" table, in which each level number stands for one kind of input, and the tests read a
 * level by that number. Faults in the pairing throw, whereas a missing or malformed single number
 * is logged and read as -1. The last tests cover GameInfo and IdCountMap on their own, without a
 * table.
 */
#include "game/config/LevelData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Log.h"
#include "kit/util/FormatError.h"
#include "tests/game/config/GameDataFixture.h"

namespace {

using com::tarnwick::plinth::util::FormatError;
using com::tarnwick::varrow::config::GameInfo;
using com::tarnwick::varrow::config::GameMode;
using com::tarnwick::varrow::config::IdCountMap;
using com::tarnwick::varrow::config::LevelData;
using engine::Log;
using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds one row in which just the id, the two lists and any extra XML vary; the fixed numbers are
// those the first test expects back.
std::string Level(int id, const std::string& ids, const std::string& counts, const std::string& extra = "") {
    return "<item id=\"" + std::to_string(id) + "\"><correctIDs>" + ids + "</correctIDs><howManytoCreate>" + counts +
           "</howManytoCreate><objectAmount>120</objectAmount><gameTime>180</gameTime><width>8</width>"
           "<height>11</height><oneStar>30</oneStar><twoStars>60</twoStars><threeStars>90</threeStars>" +
           extra + "</item>";
}

class LevelDataTest : public varrow_test::GameDataTest {
protected:
    // The base SetUp must run first, as it creates the folder that WriteTable writes to and starts
    // the engine.
    void SetUp() override {
        GameDataTest::SetUp();
        // Levels 1, 2, 6, 7, 8 and 9 are readable, while 3, 4 and 5 each fail in another way.
        // Level 10 lacks most of its numbers and has a game time that is not whole.
        WriteTable("Cases", "<levels>" + Level(1, "a,b", "3,4") + Level(2, "a, b", "2, 7 ") +
                                Level(3, "a,b", "1,2,3") + Level(4, "a,b", "1,x") + Level(5, "a,b,a", "1,2,3") +
                                Level(6, "a,b,c", "5") + Level(7, "a,,b", "1,2,3") + Level(8, "a,a", "4") +
                                Level(9, "a", "+6") +
                                "<item id=\"10\"><correctIDs>a</correctIDs><howManytoCreate>1</howManytoCreate>"
                                "<gameTime>12.5</gameTime></item></levels>");
    }
};

TEST_F(LevelDataTest, PairsIdsWithCountsAndConvertsTheIntegersToFloats) {
    const GameInfo info = LevelData::Read("Cases", 1);
    EXPECT_EQ(info.gameMode, GameMode::LevelMode);
    EXPECT_EQ(info.howManyObjects, 120);
    EXPECT_EQ(info.gameTime, 180.0f);
    EXPECT_EQ(info.width, 8.0f);
    EXPECT_EQ(info.height, 11.0f);
    EXPECT_EQ(info.correctIdCount, 0);
    ASSERT_TRUE(info.correctObjects);
    EXPECT_THAT(*info.correctObjects, ElementsAre("a", "b"));
    ASSERT_TRUE(info.correctObjectCounts);
    EXPECT_EQ(*info.correctObjectCounts, (IdCountMap{{"a", 3}, {"b", 4}}));
    EXPECT_EQ(info.levelID, 1);
    ASSERT_TRUE(info.starTimes);
    EXPECT_EQ(*info.starTimes, (std::array<int32_t, 3>{30, 60, 90}));
}

// Ids are kept as they stand, so "a, b" gives " b" with its blank, while the count " 7 " reads as
// 7. An empty piece stays in the list as an id of its own; dropping it would shift later counts to
// the wrong ids.
TEST_F(LevelDataTest, KeepsBlanksAndEmptyPiecesInIdsButTrimsCounts) {
    const GameInfo blanks = LevelData::Read("Cases", 2);
    EXPECT_THAT(*blanks.correctObjects, ElementsAre("a", " b"));
    EXPECT_EQ(*blanks.correctObjectCounts, (IdCountMap{{"a", 2}, {" b", 7}}));

    const GameInfo empty = LevelData::Read("Cases", 7);
    EXPECT_THAT(*empty.correctObjects, ElementsAre("a", "", "b"));
    EXPECT_EQ(*empty.correctObjectCounts, (IdCountMap{{"a", 1}, {"", 2}, {"b", 3}}));

    // A leading plus sign is accepted in a count.
    EXPECT_EQ(LevelData::Read("Cases", 9).correctObjectCounts->At("a"), 6);
}

// Pairing runs over the counts, so ids beyond the last count stay in the list but get no entry in
// the map. With "a,a" and the single count 4 the second "a" is not paired and cannot clash.
TEST_F(LevelDataTest, FewerCountsLeaveTheSurplusIdsWithoutCount) {
    const GameInfo info = LevelData::Read("Cases", 6);
    EXPECT_THAT(*info.correctObjects, ElementsAre("a", "b", "c"));
    EXPECT_EQ(*info.correctObjectCounts, (IdCountMap{{"a", 5}}));
    // An id listed twice beyond the paired pieces is not a duplicate pairing.
    EXPECT_EQ(*LevelData::Read("Cases", 8).correctObjectCounts, (IdCountMap{{"a", 4}}));
}

// The three faults have different exception types, so each needs its own catch. FAIL() is reached
// when Read returns normally.
TEST_F(LevelDataTest, EachBadLevelFailsWithAnErrorNamingTheTableAndLevel) {
    try {
        // Two ids and three counts: the third count has no id to go with.
        LevelData::Read("Cases", 3);
        FAIL() << "more counts than ids";
    } catch (const std::out_of_range& e) {
        EXPECT_THAT(e.what(), HasSubstr("Cases: level 3: \"howManytoCreate\" has 3 counts but \"correctIDs\" only 2"));
    }
    try {
        LevelData::Read("Cases", 4);
        FAIL() << "a count that is not a number";
    } catch (const FormatError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Cases: level 4: 'x' is not a whole number (count 2 of \"howManytoCreate\")"));
    }
    try {
        // With "a,b,a" and three counts the third pair would add "a" again, which the map refuses.
        LevelData::Read("Cases", 5);
        FAIL() << "an id paired twice";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr("Cases: level 5: the id 'a' is listed twice"));
    }
}

// A missing level gives empty texts rather than an error at once. The empty counts text still
// splits into one piece, '', and this fails as a number.
TEST_F(LevelDataTest, AMissingLevelWarnsForEachPropertyAndFailsOnTheFirstCount) {
    Log::Capture log;
    try {
        LevelData::Read("Cases", 99);
        FAIL() << "no level 99";
    } catch (const FormatError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Cases: level 99: ''"));
        EXPECT_THAT(e.what(), HasSubstr("the table has no such level"));
    }
    // correctIDs, the four integers, the three star times (text and parse each) and the counts.
    EXPECT_GE(log.Count(LogLevel::Warning), 9u);
    EXPECT_TRUE(log.Contains("XMLManager.GetPropertyString Exception : ", LogLevel::Warning));
}

// Level 10 has one valid id and count, so Read gets through and the -1 values can be seen. "12.5"
// is refused as a whole, not cut to 12.
TEST_F(LevelDataTest, AbsentOrMalformedIntegersReadAsMinusOne) {
    Log::Capture log;
    const GameInfo info = LevelData::Read("Cases", 10);
    EXPECT_EQ(info.gameTime, -1.0f);  // 12.5 is not a whole number
    EXPECT_EQ(info.howManyObjects, -1);
    EXPECT_EQ(info.width, -1.0f);
    EXPECT_EQ(*info.starTimes, (std::array<int32_t, 3>{-1, -1, -1}));
    EXPECT_TRUE(log.Contains("12.5", LogLevel::Warning));
}

// Neighbouring arguments have different values, so two swapped ones of compatible types, such as
// width 18 and height 23, would be noticed.
TEST(GameInfoTest, ConstructionTakesTheValuesInItsOwnOrder) {
    const GameInfo info(GameMode::TimedMode, 15.0f, 600, 18.0f, 23.0f, 5, std::vector<std::string>{"x"},
                        IdCountMap{{"x", 2}}, 4, std::array<int32_t, 3>{1, 2, 3});
    EXPECT_EQ(info.gameMode, GameMode::TimedMode);
    EXPECT_EQ(info.gameTime, 15.0f);
    EXPECT_EQ(info.howManyObjects, 600);
    EXPECT_EQ(info.width, 18.0f);
    EXPECT_EQ(info.height, 23.0f);
    EXPECT_EQ(info.correctIdCount, 5);
    EXPECT_EQ(info.correctObjectCounts->At("x"), 2);
    EXPECT_EQ(info.levelID, 4);
    EXPECT_EQ((*info.starTimes)[2], 3);
}

// Keys come back in the order they were added, not sorted: "zebra" before "apple". Add refuses a
// key that is present, Set overwrites its value, and At throws for an unknown key instead of
// creating an entry.
TEST(IdCountMapTest, KeepsInsertionOrderAndRefusesDuplicates) {
    IdCountMap map;
    map.Add("zebra", 1);
    map.Add("apple", 2);
    EXPECT_THAT(map.Keys(), ElementsAre("zebra", "apple"));
    EXPECT_THROW(map.Add("zebra", 3), std::invalid_argument);
    EXPECT_THROW(map.At("pear"), std::exception);
    map.Set("zebra", 5);
    EXPECT_EQ(map.At("zebra"), 5);
    EXPECT_TRUE(map.Remove("zebra"));
    EXPECT_THAT(map.Keys(), ElementsAre("apple"));
}

}  // namespace
