// The settings' progress buttons as a player uses them on the shipped popups: the file written
// into the data folder, a bad file refused with a note and the store as it was, a good one
// previewed and joined in (or left, with Cancel).
#include "game/popup/ImportPopup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/manager/ProgressTransfer.h"
#include "tests/game/menu/MenuFixture.h"

namespace {

using namespace varrow_test::menu;
using com::tarnwick::varrow::manager::ProgressTransfer;
using com::tarnwick::varrow::popup::ImportPopup;

// Turns the store into a map of type and text by key, so that one comparison before and after a
// press shows a changed, added or removed value.
std::map<std::string, std::string> Everything(const engine::Prefs& prefs) {
    std::map<std::string, std::string> out;
    for (const auto& e : prefs.All()) out[e.key] = std::to_string(static_cast<int>(e.type)) + ":" + e.text;
    return out;
}

// Drives the real settings popup by its buttons. Tests put their values in the store before
// calling OpenSettings, which brings up the engine and the menu.
class ImportPopupTest : public varrow_test::MenuTest {
protected:
    SettingsPopup& OpenSettings() {
        Eng();
        Menu().OpenSettingsPopup();
        Tick();
        auto& popup = *Popup<SettingsPopup>("SettingsPopup");
        // Waits out the opening, so that a test's first press reaches a popup that already takes
        // input.
        UntilTakesInput(popup);
        return popup;
    }
    void Press(const std::string& control) {
        // `control` is a path below "Card/", such as "ProgressRow/Import". Nothing here checks for
        // null, so the settings popup must be open and the path must exist.
        Popup<SettingsPopup>("SettingsPopup")->sceneObject().Find("Card/" + control)->GetComponent<engine::Button>()->Click();
    }
    std::string Note() {
        return Popup<SettingsPopup>("SettingsPopup")->sceneObject().Find("Card/ProgressRow/Note")->GetComponent<engine::Text>()->text;
    }
    // The same place the Export button writes to and the Import button reads from, so a file put
    // here is what the player would import.
    std::string FilePath() { return (root / ProgressTransfer::FILE_NAME).string(); }
    void WriteFile(const std::string& text) {
        // Binary mode keeps the bytes as given, and truncation removes what a longer earlier file
        // would leave. The stream closes on return, so the file is complete before a button is
        // pressed.
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Another device's progress: level 7 reached, 3400 coins, two achievements, level 2 won.
    static std::string OtherDevice() {
        // Built by the real Export, so the text is always in the current format. Status_2 goes
        // with Stars_2 so that level 2 counts as won.
        engine::Prefs other(":memory:");
        other.SetInt("LastLevel", 7);
        other.SetFloat("coins", 3400);
        other.SetString("playerWonAchievements", "First Steps,Winner");
        other.SetString("Stars_2", "3");
        other.SetString("Status_2", "true");
        return ProgressTransfer::Export(other);
    }
};

TEST_F(ImportPopupTest, SaveToFileWritesIntoTheDataFolderAndSaysWhere) {
    StoreInt("LastLevel", 4);
    OpenSettings();
    Press("ProgressRow/Export");
    // The whole path is expected, so the player can find the file.
    EXPECT_EQ(Note(), "Saved to " + FilePath());
    std::ifstream in(FilePath());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<engine::Prefs::Entry> entries;
    std::string why;
    // Reads the file back through the importer, which also shows that what the button writes can
    // be imported.
    ASSERT_TRUE(ProgressTransfer::Read(text, entries, why)) << why;
    EXPECT_EQ(ProgressTransfer::Summarize(entries).level, 4);
}

TEST_F(ImportPopupTest, ABadFileIsNamedInANoteAndTheStoreStays) {
    const std::string good = OtherDevice();
    std::string altered = good;
    // Always changes the character and keeps the length, so the file is refused as altered and not
    // as cut short.
    altered[good.size() / 2] = altered[good.size() / 2] == 'A' ? 'B' : 'A';
    const struct {
        const char* name;
        std::string text;  // "" with absent: no file at all
        bool absent;
        std::string note;
    } cases[] = {
        {"absent", "", true, "No progress file at "},
        {"cut", good.substr(0, good.size() - 9), false, " is cut short: nothing was changed"},
        {"altered", altered, false, " was altered: nothing was changed"},
        {"not ours", "{\"save\": 1}", false, " is not a Varrow progress file"},
    };
    StoreInt("LastLevel", 2);
    OpenSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the case before; removing one that is not there is no error, which
        // the first case relies on.
        std::filesystem::remove(FilePath());
        if (!c.absent) WriteFile(c.text);
        // Taken anew for each case, right before the press, so that a difference can only come
        // from the import.
        const auto before = Everything(prefs());
        Press("ProgressRow/Import");
        Tick();
        EXPECT_NE(Note().find(c.note), std::string::npos) << Note();
        // Checked apart from the reason because the path differs from run to run.
        EXPECT_NE(Note().find(FilePath()), std::string::npos) << Note();
        EXPECT_FALSE(Popups().IsOpen("ImportPopup"));
        EXPECT_EQ(Everything(prefs()), before);
    }
}

TEST_F(ImportPopupTest, ThePreviewNamesTheFileAndReplaceJoinsIt) {
    StoreInt("LastLevel", 3);
    // Only the device has level 1, so it shows that the button named Replace joins the two sides
    // and does not wipe the device's own progress.
    Store("Stars_1", "2");
    Store("Status_1", "true");
    WriteFile(OtherDevice());
    OpenSettings();
    Press("ProgressRow/Import");
    auto* preview = Popup<ImportPopup>("ImportPopup");
    ASSERT_NE(preview, nullptr);
    // The popup has to finish opening before its Replace button is clicked below.
    UntilTakesInput(*preview);
    EXPECT_EQ(preview->sceneObject().Find("Card/Preview/Text")->GetComponent<engine::Text>()->text,
              "Level 7 · 3,400 coins · 2 achievements — replace this device's progress?");

    // `preview` must not be used after this click, because the popup goes away when the menu is
    // loaded again.
    preview->sceneObject().Find("Card/Replace")->GetComponent<engine::Button>()->Click();
    // The popup closes, the file is joined in and the menu is loaded again (the popup with it).
    for (int i = 0; i < POPUP_FRAMES_AT_MOST && prefs().GetInt("LastLevel") != 7; ++i) Tick();
    // Gives the reloaded menu two frames to come up before it is looked for.
    Tick(2);
    EXPECT_NE(Eng().FindObjectOfType<MenuUIScript>(), nullptr);
    EXPECT_EQ(prefs().GetInt("LastLevel"), 7);
    EXPECT_EQ(prefs().GetString("Stars_1"), "2") << "the device's own level stays";
    EXPECT_EQ(prefs().GetString("Stars_2"), "3");
    // The config and the wallet hold values in memory besides the store. Both must show the joined
    // progress, or the menu would go on with the old level and balance.
    EXPECT_EQ(Config::Instance()->lastLevel, 7);
    EXPECT_EQ(Mgr().CoinSystem()->Coins(), 3400.0f) << "the wallet shows the joined balance";
}

TEST_F(ImportPopupTest, CancelLeavesTheStoreAndTurkishGroupsDigitsItsWay) {
    // Stored before the settings open, so that the preview comes up in Turkish, where the mark
    // between digits is a point: 3.400.
    Store("language", "tr");
    WriteFile(OtherDevice());
    OpenSettings();
    // Taken with the popup already open, so it covers the import and the cancel but not what
    // opening the menu may store.
    const auto before = Everything(prefs());
    Press("ProgressRow/Import");
    auto* preview = Popup<ImportPopup>("ImportPopup");
    ASSERT_NE(preview, nullptr);
    UntilTakesInput(*preview);
    EXPECT_EQ(preview->sceneObject().Find("Card/Preview/Text")->GetComponent<engine::Text>()->text,
              "Seviye 7 · 3.400 altın · 2 başarım — bu cihazdaki ilerleme değiştirilsin mi?");
    preview->sceneObject().Find("Card/Cancel")->GetComponent<engine::Button>()->Click();
    // The store is compared only once the popup is gone, so a write made while it closes would be
    // caught too.
    UntilPutAway(*preview);
    Tick(2);
    EXPECT_EQ(Everything(prefs()), before);
}

TEST(ImportPopupGroupedTest, GroupsEveryThreeDigits) {
    // Without a language loaded the key itself stands for the mark; only the grouping is checked.
    const std::string mark = ImportPopup::Grouped(1000).substr(1, ImportPopup::Grouped(1000).size() - 4);
    // `mark` is cut out of the grouped 1000 by dropping the leading "1" and the last three digits:
    // "1,000" has 5 characters, and 1 is taken from position 1. Numbers below 1000 must have no
    // mark at all.
    EXPECT_EQ(ImportPopup::Grouped(0), "0");
    EXPECT_EQ(ImportPopup::Grouped(999), "999");
    // Groups are counted from the right, so eight digits leave a first group of two.
    EXPECT_EQ(ImportPopup::Grouped(16777216), "16" + mark + "777" + mark + "216");
    EXPECT_EQ(ImportPopup::Grouped(-1234), "-1" + mark + "234");
}

}  // namespace
