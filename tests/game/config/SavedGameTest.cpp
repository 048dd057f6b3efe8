// The saved game's text: what is written reads back exactly, and anything else, however it was
// damaged, is refused with a reason instead of a throw or a half-read record.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/config/SavedGame.h"
#include "tests/game/config/GameDataFixture.h"

namespace varrow_test {
namespace {

using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::GameMode;
using com::tarnwick::varrow::config::SavedGame;

// One valid record that the tests write, damage and compare with. Its parts must agree: ten
// objects need ten gone flags, and which is an index into the two targets.
SavedGame Sample() {
    SavedGame g;
    g.mode = GameMode::TimedMode;
    g.level = 0;
    g.savedAt = 1766580000;
    g.inputs = 0x0123456789abcdefull;
    // Above 2147483647, so a reader that went through a signed 32-bit number would lose it;
    // fieldDigest does the same for signed 64 bits.
    g.seed = 4000000000u;
    g.draws = 2437;
    g.fieldObjects = 10;
    g.fieldDigest = 0xfedcba9876543210ull;
    g.gone = {true, false, false, true, false, false, false, false, false, true};
    // The second id holds the space, colon, comma and percent sign that the record's own text
    // uses, so it reads back only if ids are escaped.
    g.targets = {{"apple", 5}, {"odd id:,%", 2}};
    g.which = 1;
    g.left = 2;
    g.finds = 7;
    g.selected = {"apple", "odd id:,%", "cat"};
    g.clock = 12.345678f;
    g.spent = 1000;
    g.removed = 59;
    g.wobble = "odd id:,%";
    g.cameraX = -3.25f;
    // Needs an exponent or many digits: written with six decimals it would read back as 0.
    g.cameraY = 1e-7f;
    g.zoom = 1.0f;
    return g;
}

// Compares field by field, so a failure names the field. A field added to SavedGame has to be
// added here too, or its loss in the text would go unseen by this check.
void ExpectSame(const SavedGame& a, const SavedGame& b) {
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.savedAt, b.savedAt);
    EXPECT_EQ(a.inputs, b.inputs);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_EQ(a.fieldObjects, b.fieldObjects);
    EXPECT_EQ(a.fieldDigest, b.fieldDigest);
    EXPECT_EQ(a.gone, b.gone);
    EXPECT_EQ(a.targets, b.targets);
    EXPECT_EQ(a.which, b.which);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.finds, b.finds);
    EXPECT_EQ(a.selected, b.selected);
    EXPECT_EQ(a.clock, b.clock);  // bit for bit
    EXPECT_EQ(a.spent, b.spent);
    EXPECT_EQ(a.removed, b.removed);
    EXPECT_EQ(a.wobble, b.wobble);
    EXPECT_EQ(a.cameraX, b.cameraX);
    EXPECT_EQ(a.cameraY, b.cameraY);
    EXPECT_EQ(a.zoom, b.zoom);
}

TEST(SavedGame, ReadsBackExactlyWhatWasWritten) {
    const SavedGame g = Sample();
    std::string why;
    const auto back = SavedGame::Decode(g.Encode(), why);
    ASSERT_TRUE(back) << why << "\n" << g.Encode();
    ExpectSame(*back, g);
    EXPECT_EQ(back->Encode(), g.Encode());

    // No wobble, nothing gone, nothing drawn.
    SavedGame plain = Sample();
    plain.wobble.clear();
    plain.selected.clear();
    plain.gone.assign(10, false);
    const auto back2 = SavedGame::Decode(plain.Encode(), why);
    ASSERT_TRUE(back2) << why;
    ExpectSame(*back2, plain);
    EXPECT_LT(g.Encode().size(), 400u);  // a few hundred bytes for a small field
}

// Replaces the line starting with name in a good record.
std::string WithLine(const std::string& name, const std::string& line) {
    // The record must hold name: if it is not found, at is npos and replace throws
    // std::out_of_range. For example, name "which" with line "which 2" turns "which 1" into "which
    // 2".
    std::string text = Sample().Encode();
    const size_t at = text.find(name + " ");
    // A field ends at the next semicolon, which stays in place so the number of fields does not
    // change; the last field has none and runs to the end of the text.
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    return text.replace(at, end - at, line);
}

TEST(SavedGame, EveryModeOfThisBuildReadsBackAndARelaxedGameIsDescribedSo) {
    for (GameMode mode : {GameMode::LevelMode, GameMode::ClassicMode, GameMode::TimedMode, GameMode::RelaxedMode}) {
        SavedGame g = Sample();
        g.mode = mode;
        std::string why;
        const auto back = SavedGame::Decode(g.Encode(), why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(back->mode, mode);
    }
    SavedGame relaxed = Sample();
    relaxed.mode = GameMode::RelaxedMode;
    // The mode is stored as its number, so changing the enum's values would change what saved
    // games mean. The semicolons on both sides pin a whole field, so 4 cannot match the start of
    // 42.
    EXPECT_NE(relaxed.Encode().find(";mode 4;"), std::string::npos) << relaxed.Encode();
    EXPECT_EQ(relaxed.Describe(), "relaxed");
}

TEST(SavedGame, DamagedTextsAreRefusedWithAReason) {
    struct Case {
        std::string what, text, reason;
    };
    // The reasons also pin the order of the checks: the newer format has two fields yet is refused
    // for its format, not its field count, and the huge field is refused before its flags are
    // compared. Which 2 is one past the two targets, 0 and 1. Ten objects need three hex digits of
    // four flags each, so 9 is too short and the last digit of 99f sets flags past the tenth.
    const std::vector<Case> cases = {
        {"empty", "", "not a saved game"},
        {"other text", "hello", "not a saved game"},
        {"newer format", "varrow-game 2;mode 0", "format '2', this build reads 1"},
        {"older format", WithLine("varrow-game", "varrow-game 0"), "format '0'"},
        {"cut short", Sample().Encode().substr(0, 120), "fields instead of 19"},
        {"mode 3", WithLine("mode", "mode 3"), "bad mode"},
        {"mode 5", WithLine("mode", "mode 5"), "bad mode"},
        {"lines swapped", WithLine("level", "saved 0"), "field 3 is not 'level ...'"},
        {"draws absurd", WithLine("draws", "draws 99999999999999"), "bad draws"},
        {"field huge", WithLine("field", "field 2000000000 0"), "bad field"},
        {"gone too short", WithLine("gone", "gone 9"), "bad gone"},
        {"gone past the field", WithLine("gone", "gone 99f"), "bad gone"},
        {"gone not hex", WithLine("gone", "gone 9zz"), "bad gone"},
        {"no targets", WithLine("targets", "targets "), "bad targets"},
        {"target twice", WithLine("targets", "targets a:1,a:2"), "bad targets"},
        {"target count", WithLine("targets", "targets a:-1"), "bad targets"},
        {"bad escape", WithLine("targets", "targets a%4:1"), "bad targets"},
        {"which past the targets", WithLine("which", "which 2"), "bad which"},
        {"none left", WithLine("left", "left 0"), "bad left"},
        {"clock nan", WithLine("clock", "clock nan"), "bad clock"},
        {"clock text", WithLine("clock", "clock 1.5s"), "bad clock"},
        {"zoom 0", WithLine("camera", "camera 0 0 0"), "bad camera"},
        {"camera short", WithLine("camera", "camera 0 0"), "bad camera"},
        {"spent negative", WithLine("spent", "spent -5"), "bad spent"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(SavedGame::Decode(c.text, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(SavedGame, EveryCutAndEveryByteChangedReadsOrIsRefusedNeverThrows) {
    const std::string good = Sample().Encode();
    std::string why;
    // Just the absence of a throw is checked here, since a cut inside the last field might still
    // leave a readable record.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_NO_THROW(SavedGame::Decode(good.substr(0, n), why)) << n;
    for (size_t i = 0; i < good.size(); ++i)
        for (char c : {'\0', ';', '\n', ' ', 'x', '9', ',', ':', '%', '-', '\xff'}) {
            std::string bad = good;
            bad[i] = c;
            std::optional<SavedGame> g;
            ASSERT_NO_THROW(g = SavedGame::Decode(bad, why)) << i;
            // A changed byte can still make a good record, such as one digit turned into 9, so
            // reading is allowed here.
            if (g) {
                // Whatever reads is a whole record: it writes out and reads again the same.
                auto again = SavedGame::Decode(g->Encode(), why);
                ASSERT_TRUE(again) << why;
                EXPECT_EQ(again->Encode(), g->Encode());
                EXPECT_EQ(g->gone.size(), static_cast<size_t>(g->fieldObjects));
                EXPECT_LT(g->which, static_cast<int>(g->targets.Count()));
            }
        }
}

// The fuzzer's seeds: two whole records and two it must refuse.
TEST(SavedGame, TheFuzzSeedsReadAsTheirNamesSay) {
    for (const auto& [name, reads] : std::vector<std::pair<std::string, bool>>{
             {"timed", true}, {"level", true}, {"other-format", false}, {"cut", false}}) {
        std::ifstream in(std::string(VARROW_TEST_DATA_DIR) + "/fuzz/fuzz_saved_game/" + name + ".txt");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that failed to open gives an empty text, which Decode refuses; without this stop
        // a missing cut.txt would pass as correctly refused.
        ASSERT_FALSE(text.empty()) << name;
        std::string why;
        EXPECT_EQ(SavedGame::Decode(text, why).has_value(), reads) << name << ": " << why;
    }
    std::ifstream in(std::string(VARROW_TEST_DATA_DIR) + "/fuzz/fuzz_saved_game/timed.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Ties timed.txt to Sample(): a change to the sample's values or to the encoding means writing
    // that file anew, without a newline at its end.
    EXPECT_EQ(text, Sample().Encode());
}

using SavedGameStore = GameDataTest;

TEST_F(SavedGameStore, AnUnreadableRecordIsDeletedWithOneLine) {
    Config* config = Config::Instance();
    EXPECT_FALSE(config->GetGameInPlay());
    config->SaveGameInPlay(Sample());
    ASSERT_TRUE(config->GetGameInPlay());
    EXPECT_EQ(prefs().GetString(SavedGame::GAME_IN_PLAY_PREFS), Sample().Encode());

    for (const auto& [text, reason] : std::vector<std::pair<std::string, std::string>>{
             {"varrow-game 7", "format '7'"}, {"garbage", "not a saved game"}}) {
        prefs().SetString(SavedGame::GAME_IN_PLAY_PREFS, text);
        engine::Log::Capture capture;
        EXPECT_FALSE(config->GetGameInPlay());
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.Contains("\"gameInPlay\" cannot be read (" + reason, engine::LogLevel::Warning))
            << capture.Entries()[0].text;
        // Deleting the key is what keeps the next read from meeting the same text and warning
        // again.
        EXPECT_FALSE(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS));
    }
    // An integer under the key must read as no saved game, and HasGameInPlay has to agree once the
    // read is done.
    prefs().SetInt(SavedGame::GAME_IN_PLAY_PREFS, 5);  // another type
    EXPECT_FALSE(config->GetGameInPlay());
    EXPECT_FALSE(config->HasGameInPlay());
    config->SaveGameInPlay(Sample());
    config->ClearGameInPlay();
    EXPECT_FALSE(config->HasGameInPlay());
}

}  // namespace
}  // namespace varrow_test
