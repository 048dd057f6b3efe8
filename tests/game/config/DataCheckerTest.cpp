/*
 * Runs the data checker over folders of game tables and compares the full list of problem texts it
 * returns. Folders are searched in the order given, so an earlier one can shadow the tables of a
 * later one. Sound data must give an empty list, a deliberately broken copy a known list, and an
 * absent folder one entry for each table that was sought.
 */
#include "game/check/DataChecker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using com::tarnwick::varrow::config::DataChecker;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// The sound clips are made at build time, so their folder follows the packaged one, as in the game.
TEST(DataCheckerTest, TheShippedDataIsSound) {
    EXPECT_THAT(DataChecker::Check({VARROW_ASSETS_DIR, VARROW_GENERATED_ASSETS_DIR}), IsEmpty());
}

// The broken copy shadows the shipped tables; pictures still come from the shipped assets.
TEST(DataCheckerTest, ABrokenCopyIsReportedItemByItem) {
    const std::vector<std::string> problems =
        DataChecker::Check({VARROW_TEST_DATA_DIR "/game/broken", VARROW_ASSETS_DIR, VARROW_GENERATED_ASSETS_DIR});
    // The checker goes on after a fault, so one level or row can appear several times. Some
    // entries follow from counting: a criterion takes four fields, so two need 8 where row 2 has
    // 4. Star times 60, 40, 90 with a game time of 80 break both rules, falling from 60 to 40 and
    // ending above 80, but give one line. A key found in just one language is reported for the
    // other, in both directions.
    const std::vector<std::string> expected = {
        "LevelData.xml: level 2: id ' fish' contains white space (ids are not trimmed)",
        "LevelData.xml: level 2: 'x' is not a whole number (count 2 of \"howManytoCreate\")",
        "LevelData.xml: level 3: 3 ids in \"correctIDs\" but 2 counts in \"howManytoCreate\"",
        "LevelData.xml: level 3: id 'car' is listed twice",
        "LevelData.xml: level 3: id 'unicorn' has no picture Images/objects/unicorn.png",
        "LevelData.xml: level 4: star times 60, 40, 90 must rise from 0 and stay below \"gameTime\" 80",
        "LevelData.xml: level 6: \"width\" is missing",
        "LevelData.xml: level 5: missing (level ids run from 1 without gaps; the next id is 6)",
        "AchievementData.xml: row 2 'Quick, Sharp': \"type\" 5 is not a group (0 to 3)",
        "AchievementData.xml: row 2 'Quick, Sharp': the title contains a comma (the won list could never match it)",
        "AchievementData.xml: row 2 'Quick, Sharp': 2 criteria need 8 fields in \"condition\", it has 4",
        "AchievementData.xml: row 2 'Quick, Sharp': criterion 'clicks' is not a value the game supplies (time, "
        "corrObjectClick, powerUp, gameWon)",
        "AchievementData.xml: row 3 'Winner': the title is also used by row 1",
        "AchievementData.xml: row 3 'Winner': criterion 'gameWon': comparison '=>' never holds",
        "AchievementData.xml: row 3 'Winner': criterion 'gameWon': target 'ten' is not a number",
        "AchievementData.xml: row 3 'Winner': criterion 'gameWon': fold '*' keeps the running value at 0 (or NaN)",
        "AchievementData.xml: row 4: \"title\" is missing or empty",
        "AchievementData.xml: row 4: \"allCriteria\" is missing or empty",
        "Levels.xml: item 1: missing",
        "Language_en.xml: LevelMode: given twice (only the first is used)",
        "Language_en.xml: AchievementExp3: missing (the game asks for it)",
        "Language_tr.xml: empty: empty text (the key itself would be shown)",
        "Language_tr.xml: GeneralAch: missing (the game asks for it)",
        "Language_tr.xml: continueTimed: missing (the game asks for it)",
        "Language_tr.xml: AchievementDesc9: no achievement row 9 (the table has 4)",
        "Language_tr.xml: OnlyEnglish: missing (Language_en.xml has it)",
        "Language_en.xml: AchievementDesc9: missing (Language_tr.xml has it)",
    };
    // The whole list must match in any order, so an additional problem fails the test just as a
    // missing one does. A change to the broken tables or to a message has to be made here too.
    EXPECT_THAT(problems, UnorderedElementsAreArray(expected));
}

TEST(DataCheckerTest, MissingFilesAreNamed) {
    const std::vector<std::string> problems = DataChecker::Check({VARROW_TEST_DATA_DIR "/game/no-such-folder"});
    // A table that cannot be found gives this single line, with no further complaints about its
    // rows.
    EXPECT_THAT(problems, UnorderedElementsAreArray(std::vector<std::string>{
                              "LevelData: file: missing", "AchievementData: file: missing", "Levels: file: missing",
                              "Language_en: file: missing", "Language_tr: file: missing", "Level: file: missing",
                              "Config/TarnUtilsSettings: file: missing", "sound/SoundList: file: missing"}));
}

}  // namespace
