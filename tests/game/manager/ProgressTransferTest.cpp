// The progress file end to end on real stores: what an export carries and leaves behind, a round
// trip compared key by key, the join of a file into a store that has progress of its own, and
// every kind of bad file refused with the store's file byte for byte as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "game/manager/ProgressFile.h"
#include "game/manager/ProgressSchema.h"
#include "game/manager/ProgressTransfer.h"
#include "tests/engine/PrefsFixture.h"

namespace {

using com::tarnwick::varrow::manager::ProgressFile;
using com::tarnwick::varrow::manager::ProgressTransfer;
using Entry = engine::Prefs::Entry;
using Type = Entry::Type;

// Every key and its type and text, "version" and the store's bookkeeping included.
std::map<std::string, std::string> Everything(const engine::Prefs& prefs) {
    // The map sorts by key, so two stores compare equal whatever order All() lists them in.
    std::map<std::string, std::string> out;
    // The type goes in as a number before the text, so a value that comes back with the same text
    // but another type still makes the maps differ.
    for (const Entry& e : prefs.All()) out[e.key] = std::to_string(static_cast<int>(e.type)) + ":" + e.text;
    return out;
}

// A player some way into the game: a value under every row of the schema, and the keys that do
// not travel.
void FillPlayer(engine::Prefs& p) {
    p.SetInt("version", 1);
    // Matches the last pass of the loop below, which leaves a record for each level from 1 to 12.
    p.SetInt("LastLevel", 12);
    for (int level = 1; level <= 12; ++level) {
        // Runs through 0 to 3 and starts over, so levels 4, 8 and 12 have no stars and get the
        // status "false". Level 7 gives 3 stars, the record "21.25;3" and a best time of 17.5.
        const int stars = level % 4;
        p.SetString("Level_" + std::to_string(level), std::to_string(level * 3) + ".25;" + std::to_string(stars));
        p.SetString("Stars_" + std::to_string(level), std::to_string(stars));
        p.SetString("Status_" + std::to_string(level), stars > 0 ? "true" : "false");
        p.SetFloat("BestTime_" + std::to_string(level), 10.5f + static_cast<float>(level));
    }
    p.SetString("Mode_ClassicMode", "5;61.5");
    p.SetString("Mode_TimedMode", "12;0");
    p.SetFloat("BestTime_ClassicMode", 58.125f);
    p.SetInt("BestFinds_TimedMode", 31);
    p.SetFloat("coins", 3400);
    p.SetFloat("xp", 1234.5f);
    p.SetString("lastDate", "04/01/2027 23:59:59");
    p.SetInt("curretDay", 6);
    p.SetFloat("Winner_gameWon_PlayerStatus", 14);
    p.SetFloat("Marathon_time_PlayerStatus", 0.1f);  // no short decimal: the bit pattern travels
    // A negative value here is sound and has to travel, unlike a negative coin balance, which the
    // reader refuses as altered.
    p.SetFloat("Countdown_gameWon_PlayerStatus", -3);
    p.SetString("playerWonAchievements", "First Steps,Sharp Eyes,Unaided");
    p.SetString("generalAchievements", "");
    p.SetInt("music", 0);
    p.SetInt("sound", 1);
    p.SetInt("notification", 1);
    p.SetString("language", "tr");
    p.SetInt("firstPlayHintSeen", 1);
    p.SetInt("minimap", 0);
    // Not progress that travels.
    p.SetString("gameInPlay", "a game in play");
    p.SetString("savedResults", "d5e41d143aab1578");
    p.SetString("MoneyRewardAdDateTime", "2027-01-05 10:00:00 +0000");
}

// The base fixture supplies `file` and `dir`. Tests use a store on `file` where the bytes on disk
// matter and ":memory:" stores for the other side, so that filling a source never touches the file
// under test.
class ProgressTransferTest : public prefs_test::PrefsTest {};

// Sends one full player through Export, Read and Apply into an empty store, then compares the two
// stores as whole maps. A key lost on the way and a key that should have stayed behind both fail
// the same comparison.
TEST_F(ProgressTransferTest, RoundTripCarriesEveryProgressKeyAndNothingElse) {
    engine::Prefs from(":memory:");
    FillPlayer(from);
    const std::string text = ProgressTransfer::Export(from);
    // Searching backwards from position 0 can match only at position 0, so this asks whether the
    // text starts with the mark.
    EXPECT_EQ(text.rfind(ProgressFile::TEXT_MARK, 0), 0u);
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos) << "one line, pasteable";
    // FillPlayer sets 68 keys that travel, 48 of them for the twelve levels, so the limit leaves
    // about 20 characters for each entry, key and value together. A new row in the schema that
    // FillPlayer also fills uses up some of this room.
    EXPECT_LT(text.size(), 1400u) << "twelve levels and their records stay short enough to paste";

    // This store has to start empty: the comparison below takes everything in it to have come from
    // the text.
    engine::Prefs to(file);
    std::vector<Entry> entries;
    std::string why;
    ASSERT_TRUE(ProgressTransfer::Read(text, entries, why)) << why;
    ASSERT_EQ(ProgressTransfer::Apply(to, entries), "");

    std::map<std::string, std::string> expected = Everything(from);
    // These four are the keys FillPlayer sets that must not travel. A new key that stays on the
    // device has to be added both there and here.
    for (const char* stays : {"version", "gameInPlay", "savedResults", "MoneyRewardAdDateTime"}) expected.erase(stays);
    EXPECT_EQ(Everything(to), expected) << "key by key, type and value";
    // Compared exactly and not within a tolerance, because the float must come back with the very
    // bits it left with.
    EXPECT_EQ(to.GetFloat("Marathon_time_PlayerStatus"), 0.1f);

    const ProgressTransfer::Summary s = ProgressTransfer::Summarize(entries);
    EXPECT_EQ(s.level, 12);
    EXPECT_EQ(s.coins, 3400);
    // Counts the names in the comma-separated list, "First Steps", "Sharp Eyes" and "Unaided", not
    // the one entry that holds them.
    EXPECT_EQ(s.achievements, 3);
    EXPECT_EQ(s.entries, expected.size());

    // Applied again, nothing changes.
    size_t changed = 99;
    // Joining the same file twice must be harmless, so no rule may add the two sides together.
    // `changed` starts at 99 so that the zero below can only have been written by Apply.
    EXPECT_EQ(ProgressTransfer::Apply(to, entries, &changed), "");
    EXPECT_EQ(changed, 0u);
}

// Each key is set up so that the right winner shows which rule was used: the device is better in
// some rows and the file in others. A rule that always took one side would fail at least one row.
TEST_F(ProgressTransferTest, ImportKeepsTheBetterOfEachSide) {
    engine::Prefs device(":memory:");
    device.SetInt("LastLevel", 3);
    // Stars, status and level record of one level are set to agree, so the join must pick the same
    // side for all three: the device for level 1, the file for level 2.
    device.SetString("Stars_1", "3");            // better here
    device.SetString("Status_1", "true");
    device.SetString("Level_1", "40;3");
    device.SetString("Stars_2", "1");            // better in the file
    device.SetString("Status_2", "false");
    device.SetString("Level_2", "90;1");
    // For times the smaller value wins: 20 against 25 stays 20, while 50 against 31.5 becomes
    // 31.5. Finds go the other way, and 40 against 12 stays 40.
    device.SetFloat("BestTime_1", 20);           // fewer seconds here
    device.SetFloat("BestTime_2", 50);
    device.SetInt("BestFinds_TimedMode", 40);
    device.SetFloat("coins", 5000);              // the larger balance is the device's
    device.SetFloat("xp", 10);
    device.SetString("Mode_TimedMode", "40;0");  // the device's latest game stays
    device.SetFloat("Winner_gameWon_PlayerStatus", 2);
    // The two lists are united: the device's names keep their order, then the file's new ones
    // follow in theirs. "Winner" is on both sides and appears once in the result.
    device.SetString("playerWonAchievements", "Winner,Unaided");
    // The date and the day count below are joined each by itself: the result has the file's later
    // date together with the device's higher day, 9 against 2.
    device.SetString("lastDate", "01/01/2027 23:59:59");
    device.SetInt("curretDay", 9);
    device.SetInt("music", 1);
    device.SetString("onlyHere", "kept");        // no row: never touched

    engine::Prefs other(":memory:");
    other.SetInt("LastLevel", 7);
    other.SetString("Stars_1", "2");
    other.SetString("Status_1", "true");
    other.SetString("Level_1", "70;2");
    other.SetString("Stars_2", "3");
    other.SetString("Status_2", "true");
    other.SetString("Level_2", "12.5;3");
    // Comes without a status or level record, so a key the device lacks is taken even when its
    // companions are missing.
    other.SetString("Stars_5", "1");             // only in the file
    other.SetFloat("BestTime_1", 25);
    other.SetFloat("BestTime_2", 31.5f);
    other.SetInt("BestFinds_TimedMode", 12);
    other.SetFloat("coins", 3400);
    other.SetFloat("xp", 99);
    other.SetString("Mode_TimedMode", "12;0");
    // The device has no record for this mode, so the file's is taken; for the timed mode above,
    // the device's own record stands.
    other.SetString("Mode_ClassicMode", "5;70");
    other.SetFloat("Winner_gameWon_PlayerStatus", 5);
    other.SetString("playerWonAchievements", "First Steps,Winner,Speedster");
    other.SetString("lastDate", "04/01/2027 23:59:59");
    other.SetInt("curretDay", 2);
    other.SetInt("music", 0);

    std::vector<Entry> entries;
    std::string why;
    ASSERT_TRUE(ProgressTransfer::Read(ProgressTransfer::Export(other), entries, why)) << why;
    ASSERT_EQ(ProgressTransfer::Apply(device, entries), "");

    // Only string values fit this table. Integers and floats are checked after it through the
    // getter of their own type.
    const struct {
        const char* key;
        std::string expected;
    } cases[] = {
        {"Stars_1", "3"}, {"Status_1", "true"}, {"Level_1", "40;3"},
        {"Stars_2", "3"}, {"Status_2", "true"}, {"Level_2", "12.5;3"},
        {"Stars_5", "1"},
        {"Mode_TimedMode", "40;0"}, {"Mode_ClassicMode", "5;70"},
        {"playerWonAchievements", "Winner,Unaided,First Steps,Speedster"},
        {"lastDate", "04/01/2027 23:59:59"},
        {"onlyHere", "kept"},
    };
    for (const auto& c : cases) EXPECT_EQ(device.GetString(c.key), c.expected) << c.key;
    EXPECT_EQ(device.GetInt("LastLevel"), 7);
    EXPECT_EQ(device.GetFloat("BestTime_1"), 20);
    EXPECT_EQ(device.GetFloat("BestTime_2"), 31.5f);
    EXPECT_EQ(device.GetInt("BestFinds_TimedMode"), 40);
    // 5000 against 3400 must stay 5000. A sum would give 8400, and more again each time the same
    // file was imported.
    EXPECT_EQ(device.GetFloat("coins"), 5000) << "the larger balance, never the sum";
    EXPECT_EQ(device.GetFloat("xp"), 99);
    EXPECT_EQ(device.GetFloat("Winner_gameWon_PlayerStatus"), 5);
    EXPECT_EQ(device.GetInt("curretDay"), 9);
    // The file's 0 replaces the device's 1, so settings follow the file and not the larger value
    // as the records do.
    EXPECT_EQ(device.GetInt("music"), 0) << "settings come with the player";
}

// Export drops a value that breaks its row's rules and carries on with the rest. If it were
// written, Read would refuse the whole file for it, and one bad value would keep the player's
// other progress from travelling.
TEST_F(ProgressTransferTest, ExportLeavesADamagedValueBehind) {
    engine::Prefs from(":memory:");
    from.SetString("Stars_1", "9");
    from.SetInt("coins", 12);  // coins are a float: another type is damage
    from.SetString("Stars_2", "2");
    std::vector<Entry> entries;
    std::string why;
    ASSERT_TRUE(ProgressTransfer::Read(ProgressTransfer::Export(from), entries, why)) << why;
    // Must stop the test when it fails, since the next line reads the first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "Stars_2");
}

// Each bad file: refused with its reason, and the store's file exactly as it was.
TEST_F(ProgressTransferTest, BadFilesAreRefusedAndTheStoreStaysByteForByte) {
    {
        // The inner block destroys the store before its bytes are read below, so the snapshot is
        // of a closed file.
        engine::Prefs device(file);
        FillPlayer(device);
    }
    const std::string before = prefs_test::ReadBytes(file);

    engine::Prefs source(":memory:");
    FillPlayer(source);
    const std::string good = ProgressTransfer::Export(source);

    // A file of the given entries, checksum and all, as a writer with other rules would write it.
    const auto written = [](std::vector<Entry> entries) { return ProgressFile::Encode(entries); };
    // Swaps the middle character for a different letter that the encoding also uses. The length
    // and the character set stay valid, so only the content can give the change away.
    std::string altered = good;
    altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';

    // `reason` is a part of the expected message, not all of it. The rows made with `written` have
    // a correct length and checksum, so they get past those checks and are refused for their key,
    // type or value.
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "is not a Varrow progress file"},
        {"someone else's", "hello, world\n", "is not a Varrow progress file"},
        {"only the mark", ProgressFile::TEXT_MARK, "is not a Varrow progress file"},
        {"cut in the header", good.substr(0, 12), "is cut short"},
        {"cut in half", good.substr(0, good.size() / 2), "is cut short"},
        {"cut by one character", good.substr(0, good.size() - 1), "is cut short"},
        {"one character altered", altered, "was altered"},
        {"a character no file has", good.substr(0, 20) + "*" + good.substr(21), "was altered"},
        {"longer than it says", good + "AAAA", "was altered"},
        {"huge", std::string(ProgressFile::MAX_TEXT + 1, 'A'), "larger than"},
        {"a key this version does not know", written({{"Weekly_2099-01-01", Type::Int, "3"}}), "does not know"},
        {"stars out of bounds", written({{"Stars_1", Type::String, "4"}}), "was altered"},
        {"coins below zero", written({{"coins", Type::Float, "-5"}}), "was altered"},
        {"coins of another type", written({{"coins", Type::String, "5"}}), "was altered"},
        {"a level record that is none", written({{"Level_3", Type::String, "soon"}}), "was altered"},
        {"a status that is neither", written({{"Status_3", Type::String, "yes"}}), "was altered"},
        {"the game in play", written({{"gameInPlay", Type::String, "x"}}), "does not know"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> entries;
        std::string why;
        EXPECT_FALSE(ProgressTransfer::Read(c.text, entries, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
        // A refused file must hand back no entries, so a caller cannot apply the part that was
        // read before the fault.
        EXPECT_TRUE(entries.empty());
    }
    // Every cut of the good file is refused, none crashes.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<Entry> entries;
        std::string why;
        // Runs from the empty text to the one lacking its last character; the full length is left
        // out because that text is good. The length is printed on failure to show which cut got
        // through.
        EXPECT_FALSE(ProgressTransfer::Read(good.substr(0, n), entries, why)) << n;
    }
    // Comparing bytes and not values also catches a store that was opened and rewritten with the
    // same content.
    EXPECT_EQ(prefs_test::ReadBytes(file), before) << "nothing was opened, nothing written";
}

// Takes an exported text apart into bytes, raises the format byte, repairs the checksum and
// encodes it again. Without the repair the file could be refused as altered, and the test would
// not show that the format is recognised.
TEST_F(ProgressTransferTest, ANewerFormatIsSaidSo) {
    // A newer writer's file: the format byte raised, and its length and checksum right.
    engine::Prefs source(":memory:");
    source.SetString("Stars_1", "3");
    std::string text = ProgressTransfer::Export(source);
    // Its bytes by hand (base64url), the format byte set to 2, the checksum made right again.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string bytes;
    unsigned acc = 0;
    int bits = 0;
    // Skips the seven characters of "varrow:", which are not part of the encoded bytes.
    for (char c : text.substr(7)) {
        acc = (acc << 6) | static_cast<unsigned>(alphabet.find(c));
        bits += 6;
        // Each character brings 6 bits, so the first byte is ready after two characters with 4
        // bits left over for the next. Bits that never fill a byte at the end are padding and are
        // dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    bytes[4] = 2;
    // The checksum covers all but the last four bytes, where it is stored itself, so it has to be
    // computed after the format byte is changed.
    const uint32_t crc = ProgressFile::Crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() - 4);
    // Written lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    std::string again = "varrow:";
    // Both are cleared because padding bits left from decoding would otherwise shift the whole new
    // text.
    acc = 0;
    bits = 0;
    for (unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        // A loop, because a byte can complete two characters: three bytes leave 2, then 4, then 12
        // bits waiting, and the 12 give two at once.
        while (bits >= 6) {
            bits -= 6;
            again.push_back(alphabet[(acc >> bits) & 0x3f]);
        }
    }
    // Fills the last 2 or 4 bits up to 6 with zeros on the right. No "=" is added, as the format
    // is written without padding characters.
    if (bits > 0) again.push_back(alphabet[(acc << (6 - bits)) & 0x3f]);

    std::vector<Entry> entries;
    std::string why;
    EXPECT_FALSE(ProgressTransfer::Read(again, entries, why));
    EXPECT_NE(why.find("is from a newer version of Varrow (format 2"), std::string::npos) << why;
}

TEST_F(ProgressTransferTest, APastedCodeReadsThroughLineBreaksAndSpaces) {
    engine::Prefs source(":memory:");
    FillPlayer(source);
    const std::string text = ProgressTransfer::Export(source);
    std::string pasted = "\n  ";
    // Cuts the text into pieces of 40 and ends them in turn with a space (at 0, 80) and a line
    // break (at 40, 120). With the blanks put in front, whitespace stands before, inside and after
    // the code.
    for (size_t i = 0; i < text.size(); i += 40) pasted += text.substr(i, 40) + (i % 80 ? "\r\n" : " ");
    std::vector<Entry> entries;
    std::string why;
    ASSERT_TRUE(ProgressTransfer::Read(pasted, entries, why)) << why;
    EXPECT_EQ(ProgressTransfer::Summarize(entries).coins, 3400);
}

TEST_F(ProgressTransferTest, AReadOnlyStoreTakesNothingAndSaysSo) {
    {
        engine::Prefs device(file);
        device.SetFloat("coins", 1);
    }
    const std::string before = prefs_test::ReadBytes(file);
    std::string error;
    auto readOnly = engine::Prefs::OpenReadOnly(file, error);
    ASSERT_TRUE(readOnly) << error;
    engine::Prefs source(":memory:");
    // More than the device's 1, so the join has something to write and must run into the read-only
    // store.
    source.SetFloat("coins", 50);
    std::vector<Entry> entries;
    std::string why;
    ASSERT_TRUE(ProgressTransfer::Read(ProgressTransfer::Export(source), entries, why));
    const std::string failed = ProgressTransfer::Apply(*readOnly, entries);
    EXPECT_NE(failed.find("takes no writes now (read only"), std::string::npos) << failed;
    // Closes the store before its file is read for the comparison.
    readOnly.reset();
    EXPECT_EQ(prefs_test::ReadBytes(file), before);
}

TEST_F(ProgressTransferTest, WriteFileReplacesWholeOrNotAtAll) {
    const std::string path = (dir / "progress.txt").string();
    std::string why;
    ASSERT_TRUE(ProgressTransfer::WriteFile(path, "varrow:abc", why)) << why;
    // WriteFile ends the text with a line break of its own, which Read passes over like other
    // whitespace.
    EXPECT_EQ(prefs_test::ReadBytes(path), "varrow:abc\n");
    // A missing folder is reported and not created.
    EXPECT_FALSE(ProgressTransfer::WriteFile((dir / "no-such-folder" / "p.txt").string(), "x", why));
    EXPECT_NE(why.find("cannot be written"), std::string::npos) << why;
    std::string text;
    EXPECT_FALSE(ProgressTransfer::ReadFile(dir.string(), text, why));
    EXPECT_NE(why.find("is a folder"), std::string::npos) << why;
    EXPECT_FALSE(ProgressTransfer::ReadFile((dir / "absent.txt").string(), text, why));
    EXPECT_NE(why.find("absent.txt"), std::string::npos) << why;
}

}  // namespace
