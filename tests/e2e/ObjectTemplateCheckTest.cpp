// The data check's template pass: each level's target ids against the scenes' object templates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ObjectTemplateCheck.h"
#include "engine/Log.h"

namespace {

// Runs the object template check on level tables written for each test and compares the returned
// lines exactly, order included. SetUp makes an empty temporary root, Write fills it, and Check
// searches it ahead of the shipped assets. A file written there therefore replaces the shipped one
// of the same path, while the rest still comes from the shipped data.
class ObjectTemplateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests running in parallel out of each other's folders.
        root = std::filesystem::temp_directory_path() /
               ("varrow-templates-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        // Write's ofstream creates no folders, so this one must exist before an index is written.
        std::filesystem::create_directories(root / "Images" / "objects");
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }
    static std::string Level(int id, const std::string& ids) {
        return "<item id=\"" + std::to_string(id) + "\"><correctIDs>" + ids + "</correctIDs></item>";
    }
    std::vector<std::string> Check() { return app::CheckObjectTemplates({root.string(), VARROW_ASSETS_DIR}); }

    std::filesystem::path root;
    engine::Log::Capture log;
};

TEST_F(ObjectTemplateCheckTest, EveryShippedTargetHasATemplate) {
    EXPECT_EQ(app::CheckObjectTemplates({VARROW_ASSETS_DIR}), std::vector<std::string>{});
}

TEST_F(ObjectTemplateCheckTest, NamesEachLevelsUnknownIdsOnceInTheCheckersForm) {
    // Level 2's repeated unicorn gives one line, level 3's empty id between commas gives none, and
    // the second level 2 row's griffin is not reported.
    Write("LevelData.xml", "<LevelData>" + Level(1, "apple,cat") + Level(2, "unicorn,apple,unicorn") +
                               Level(3, "dragon,,apple") + Level(2, "griffin") + "</LevelData>");
    EXPECT_EQ(Check(), (std::vector<std::string>{
                           "LevelData.xml: level 2: id 'unicorn' has no object template Objects/unicorn",
                           "LevelData.xml: level 3: id 'dragon' has no object template Objects/dragon",
                       }));
}

// A picture without a line in the object index has no template: the picture check passes it,
// this one does not.
TEST_F(ObjectTemplateCheckTest, APictureLeftOutOfTheObjectIndexHasNoTemplate) {
    Write("Images/objects/index.txt", "# the only kind\napple\n");
    Write("LevelData.xml", "<LevelData>" + Level(1, "apple,cat") + "</LevelData>");
    EXPECT_EQ(Check(), std::vector<std::string>{"LevelData.xml: level 1: id 'cat' has no object template Objects/cat"});
}

TEST_F(ObjectTemplateCheckTest, AnUnreadableTableIsLeftToTheDataChecker) {
    Write("LevelData.xml", "<LevelData><item id=\"1\">");
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

}  // namespace
