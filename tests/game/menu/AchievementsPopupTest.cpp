/*
 * Checks the achievements popup inside the running menu: it shows one row per table entry, with
 * the padlock decided by the stored titles, the texts by the row's position and the mode label by
 * the entry's type. Open() makes the engine, opens the popup and waits until it takes input, so
 * stored values and replacement tables have to be written first. Rows(), Label() and Locked() then
 * read the result back from the scene objects. SmallTableTest puts five short entries in place of
 * the shipped table to reach cases the shipped one does not show.
 */
#include "game/popup/AchievementsPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/popup/AchievementDescCheck.h"
#include "tests/game/menu/MenuFixture.h"

namespace {

using namespace varrow_test::menu;
using engine::LogLevel;

class AchievementsPopupTest : public varrow_test::MenuTest {
protected:
    AchievementsPopup& Open() {
        Eng();
        Menu().OpenAchievementsPopup();
        Tick();  // the previous rows go at the end of the frame
        auto& popup = *Popup<AchievementsPopup>("AchievementsPopup");
        UntilTakesInput(popup);
        return popup;
    }
    // Fetch the rows again after each opening: a rebuild replaces the objects, and pointers from
    // before must not be used.
    std::vector<engine::SceneObject*> Rows() {
        return Popup<AchievementsPopup>("AchievementsPopup")->content->sceneObject().Children();
    }
    static std::string Label(engine::SceneObject* row, const std::string& name) {
        return row->Find(name)->GetComponent<engine::Text>()->text;
    }
    static bool Locked(engine::SceneObject* row) { return row->Find("Lock")->ActiveSelf(); }
};

TEST_F(AchievementsPopupTest, NothingWonLocksEveryRowOfTheShippedTable) {
    Open();
    const std::vector<engine::SceneObject*> rows = Rows();
    // The size of the shipped table, so adding or removing an achievement there means changing
    // this number.
    ASSERT_EQ(rows.size(), 20u);
    for (engine::SceneObject* row : rows) EXPECT_TRUE(Locked(row)) << row->name;
    EXPECT_EQ(Label(rows[0], "Name"), "First Steps");
    EXPECT_EQ(Label(rows[0], "Explanation"), "Win your first level.");
    EXPECT_EQ(Label(rows[0], "WonWhere"), "Levels");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// A table of five with titles A, B, b, and a fifth whose title says nothing of its row. The rows
// are the shipped ones with a mark in their mode label, so a label left as built shows.
class SmallTableTest : public AchievementsPopupTest {
protected:
    static constexpr const char* TEMPLATE_MODE_LABEL = "(any mode)";

    void SetUp() override {
        AchievementsPopupTest::SetUp();
        // The engine is made on first use and searches the test's own folder before the shipped
        // assets, so a table written now is the one it reads.
        WriteResource("AchievementData",
                      "<AchievementData>"
                      "<item id=\"1\" type=\"0\"><title>A</title></item>"
                      "<item id=\"2\" type=\"3\"><title>B</title></item>"
                      "<item id=\"3\" type=\"7\"><title>b</title></item>"
                      "<item id=\"4\"><title>C</title></item>"
                      "<item id=\"5\" type=\"2\"><title>Sharp Eyes</title></item>"
                      "</AchievementData>");
    }
    void MarkTheRowTemplate() {
        // Eng() has already registered the shipped templates, so this registration comes after
        // them and must come before Open() builds the rows. It builds the shipped row and then
        // changes its label.
        Eng().RegisterTemplate(scenes::ACHIEVEMENT_ROW_TEMPLATE, [](engine::Engine& e, engine::SceneObject* parent) {
            engine::SceneObject* row = scenes::AchievementRow(e, parent);
            auto* label = row->Find("WonWhere")->GetComponent<LanguageController>();
            label->languageTag = TEMPLATE_MODE_LABEL;
            label->languaged = true;
            return row;
        });
    }
};

TEST_F(SmallTableTest, WonTitlesUnlockTheirRowsExactly) {
    // Won titles are stored as one comma-separated string, and a row is unlocked when its title is
    // among them.
    Store("playerWonAchievements", "A,B");
    Open();
    const std::vector<engine::SceneObject*> rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FALSE(Locked(rows[0]));  // A
    EXPECT_FALSE(Locked(rows[1]));  // B
    EXPECT_TRUE(Locked(rows[2]));   // b: the comparison is case-sensitive
    EXPECT_TRUE(Locked(rows[3]));
    EXPECT_TRUE(Locked(rows[4]));
}

TEST_F(SmallTableTest, ModeLabelsByTypeAndTextsByRow) {
    MarkTheRowTemplate();
    Open();
    const std::vector<engine::SceneObject*> rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(Label(rows[0], "WonWhere"), "Levels");
    EXPECT_EQ(Label(rows[1], "WonWhere"), "General");          // type 3
    EXPECT_EQ(Label(rows[2], "WonWhere"), TEMPLATE_MODE_LABEL);  // type 7 keeps the template's text
    EXPECT_EQ(Label(rows[3], "WonWhere"), TEMPLATE_MODE_LABEL);  // no type at all
    EXPECT_EQ(Label(rows[4], "WonWhere"), "Against the Clock");
    // The fifth row's texts come from its position, whatever its title.
    EXPECT_EQ(Label(rows[4], "Name"), "Seeker");
    EXPECT_EQ(Label(rows[4], "Explanation"), "Find 100 objects in level games.");
}

TEST_F(SmallTableTest, EveryOpeningRebuildsTheRowsOnce) {
    AchievementsPopup& popup = Open();
    Popups().Close();
    // The popup must be fully put away first; otherwise the next opening would be the case of
    // opening while open, which is tested further down.
    UntilPutAway(popup);
    // Won since the last opening.
    prefs().SetString("playerWonAchievements", "C");
    Menu().OpenAchievementsPopup();
    Tick();
    const std::vector<engine::SceneObject*> rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    // The title C was stored while the popup was closed, so the fourth row is unlocked only if
    // this opening reads the store again.
    EXPECT_FALSE(Locked(rows[3]));
    Menu().OpenAchievementsPopup();  // opened again while open
    Tick();
    // Old rows go at the end of the frame, hence the tick before counting. Ten rows would mean
    // that a second set had joined the first.
    EXPECT_EQ(Rows().size(), 5u);
}

TEST_F(SmallTableTest, RowsFollowALaterLanguageChange) {
    // Fixes the starting language, so that the switch to Turkish is a real change whatever the
    // default is.
    Store("language", "en");
    Open();
    Language::SetLanguage("tr");
    // The popup stays open and no frame runs after the switch, so the existing labels must have
    // updated their own text.
    const std::vector<engine::SceneObject*> rows = Rows();
    EXPECT_EQ(Label(rows[1], "WonWhere"), "Genel");
    EXPECT_EQ(Label(rows[4], "Name"), "Arayıcı");
}

TEST_F(AchievementsPopupTest, AnUnreadableTableGivesAnEmptyListAndOneError) {
    // The outer element is never closed, so this is not well-formed XML and parsing fails.
    WriteResource("AchievementData", "<AchievementData><item id=\"1\">");
    Open();
    EXPECT_TRUE(Rows().empty());
    // The failure costs the rows but not the popup, which opens all the same.
    EXPECT_TRUE(Popups().IsOpen("AchievementsPopup"));
    EXPECT_TRUE(log.Contains("AchievementsPopup: the table \"AchievementData\" cannot be read", LogLevel::Error));
}

}  // namespace
