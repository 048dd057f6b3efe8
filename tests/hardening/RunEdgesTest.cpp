// The edges of a run, from a real `varrow`: a game cut short, a field log that can't be written,
// a player that never finds, no objects to fill a field with, a saved game that no longer fits
// this build or is damaged or dated ahead, a look for a saved game where there is no store, and
// stored text that tries to write its own log lines. Each ends by itself with the exit status
// that tells the truth and one line on stderr that says why; nothing is left behind that was
// not asked for.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

// Every entry under folder, as paths relative to it.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) names.push_back(fs::relative(entry.path(), folder).string());
    return names;
}

void Expect(const Finished& r, int code, const std::string& line) {
    ASSERT_TRUE(r.end.exited) << Describe(r.end) << "\n" << r.err.substr(0, 4000);
    EXPECT_EQ(r.end.exitCode, code) << r.err.substr(0, 4000);
    EXPECT_EQ(SanitizerReport(r.err), "");
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << "one line says why:\n" << r.err.substr(0, 4000);
    EXPECT_NE(lines[0].find(line), std::string::npos) << lines[0];
}

// The stored record of the game in play, read and replaced with SQLite itself.
std::string StoredValue(const std::string& store, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

void StoreString(const std::string& store, const std::string& key, const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?, 'string', ?)", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The record's "name value" field replaced by edit(value).
std::string WithField(const std::string& record, const std::string& name, const std::function<std::string(const std::string&)>& edit) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = record.find(';', start);
        std::string field = record.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (field.rfind(name + " ", 0) == 0) field = name + " " + edit(field.substr(name.size() + 1));
        out += (start ? ";" : "") + field;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

class RunEdgesTest : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessEnvironment(); }
    ScratchDir dir;
};

TEST_F(RunEdgesTest, AGameCutShortOrAFieldLogNotWrittenIsNotASuccess) {
    Expect(RunVarrow({"--headless", "--autoplay", "--frames", "1", "--level", "1", "--prefs", dir / "a.db"}), 1,
           "varrow: the level 1 game was cut short by --frames 1 before it ended");
    const Finished full = RunVarrow({"--headless", "--autoplay", "--level", "1", "--field-log", "/dev/full", "--prefs", dir / "b.db"});
    EXPECT_TRUE(PrintedGame::Parse(Lines(full.out).empty() ? "" : Lines(full.out).back())) << full.out;
    Expect(full, 1, "--field-log: '/dev/full' cannot be written: No space left on device");
    const Finished bad = RunVarrow({"--headless", "--autoplay", "--mode", "classic", "--level", "3"});
    EXPECT_EQ(bad.end.exitCode, 2);
    EXPECT_EQ(Lines(bad.err).front(), "varrow: --level: levels belong to --mode level; --mode classic has none");
}

// Every tap a miss: the classic clock counts up for ever. The player gives up after a bound of
// its own actions (the game's frames, not the machine's clock).
TEST_F(RunEdgesTest, APlayerThatNeverFindsGivesUpWithOneLine) {
    Expect(RunVarrow({"--headless", "--autoplay", "--mode", "classic", "--miss-rate", "0.99999994", "--seed", "5", "--prefs", dir / "m.db"}), 1,
           "varrow: the built-in player gave up after 300 taps and pans in a row without a find (classic game");
}

TEST_F(RunEdgesTest, NoObjectsToFillAFieldWithStopsAtStartAndTheCheckerNamesIt) {
    struct Case {
        std::string what, index;  // index: the file's bytes; "-" for no file
        std::string why;
    };
    const std::vector<Case> cases = {
        {"missing", "-", "Images/objects/index.txt: missing; the game cannot start without objects"},
        {"empty", "", "Images/objects/index.txt: names no objects"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x7f\x1b[2J", 21), "lines name no picture"},
        {"no such pictures", "ghost\nphantom\n", "2 of its 2 lines name no picture under Images/objects/ ('ghost', 'phantom')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path assets = dir.Path() / ("assets-" + std::to_string(&c - cases.data()));
        fs::create_directories(assets / "Images/objects");
        if (c.index != "-") std::ofstream(assets / "Images/objects/index.txt", std::ios::binary) << c.index;
        // With the packaged assets behind DIR (an index in DIR wins) and without them.
        for (const bool only : {false, true}) {
            if (!only && c.index == "-") continue;  // the packaged index is found then, and plays
            std::vector<std::string> args = {"--headless", "--autoplay", "--level", "1", "--prefs", dir / "o.db", "--assets", assets.string()};
            if (only) {
                // Everything else the game needs, from the packaged assets.
                for (const auto& entry : fs::directory_iterator(PackagedAssets()))
                    if (entry.path().filename() != "Images") fs::create_symlink(entry.path(), assets / entry.path().filename());
                for (const char* folder : {"backgrounds", "ui"})
                    fs::create_symlink(fs::path(PackagedAssets()) / "Images" / folder, assets / "Images" / folder);
                for (const auto& entry : fs::directory_iterator(fs::path(PackagedAssets()) / "Images/objects"))
                    if (entry.path().extension() == ".png") fs::create_symlink(entry.path(), assets / "Images/objects" / entry.path().filename());
                args.push_back("--assets-only");
            }
            Expect(RunVarrow(args, 120), 1, c.why);
            std::vector<std::string> check = {"--check-data", "--assets", assets.string()};
            if (only) check.push_back("--assets-only");
            const Finished checked = RunVarrow(check, 120);
            EXPECT_EQ(checked.end.exitCode, 1);
            EXPECT_NE(checked.out.find("Images/objects/index.txt: "), std::string::npos) << checked.out;
            if (only) break;
        }
    }
}

// Records made by hand from a real one: each that can't be continued is one line, exit 1, no
// game played and the record gone; a look where there is no store creates nothing.
TEST_F(RunEdgesTest, ASavedGameThatCannotBeContinuedIsOneLineAndExitOne) {
    const std::string store = dir / "g.db";
    // A slow player on a large level, stopped in the middle: the record is left in the store.
    const Finished cut = RunVarrow({"--headless", "--autoplay", "--level", "25", "--miss-rate", "0.5", "--seed", "3", "--frames", "300", "--prefs", store});
    ASSERT_EQ(cut.end.exitCode, 1) << cut.err;
    const std::string good = StoredValue(store, "gameInPlay");
    ASSERT_EQ(good.rfind("varrow-game 1;", 0), 0u) << good;

    struct Case {
        std::string what, record, why;
    };
    const auto shifted = [](const std::string& v) { return std::to_string(std::stoll(v) + 25 * 3600); };
    const std::vector<Case> cases = {
        {"another seed", WithField(good, "seed", [](const std::string& v) { return std::to_string(std::stoul(v) ^ 1u); }),
         "describes another field than this build generates from its seed"},
        {"another field", WithField(good, "field", [](const std::string& v) { return v.substr(0, v.size() - 1) + (v.back() == '0' ? "1" : "0"); }),
         "describes another field than this build generates from its seed"},
        {"a target not on the field",
         WithField(WithField(WithField(good, "targets", [](const std::string&) { return std::string("ghost:1"); }), "left",
                             [](const std::string&) { return std::string("1"); }),
                   "which", [](const std::string&) { return std::string("0"); }),
         "has a target 'ghost' that is not on the field"},
        {"dated a day ahead", WithField(good, "saved", shifted), "is dated 25 hours ahead of this device's clock"},
        // Its text stays inside its quotes, escaped, on the one line.
        {"damaged", WithField(good, "level", [](const std::string&) { return std::string("\n[error] fake"); }),
         "\"gameInPlay\" cannot be read (bad level '\\n[error] fake'); the saved game is discarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreString(store, "gameInPlay", c.record);
        const Finished r = RunVarrow({"--headless", "--autoplay", "--resume", "--prefs", store});
        Expect(r, 1, "varrow: --resume: the saved game in " + store + " cannot be continued: ");
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("game: "), std::string::npos) << "no other game is played:\n" << r.out;
        EXPECT_EQ(StoredValue(store, "gameInPlay"), "");
    }
    // Each is gone: the next look finds none.
    EXPECT_EQ(RunVarrow({"--headless", "--autoplay", "--resume", "--prefs", store}).err,
              "varrow: --resume: no saved game to continue in " + store + "\n");

    const fs::path empty = dir.Path() / "nothing-here";
    fs::create_directories(empty);
    for (const std::string& path : {(empty / "new.sqlite").string(), (empty / "no/such/folder/new.sqlite").string()}) {
        Expect(RunVarrow({"--headless", "--autoplay", "--resume", "--prefs", path}), 1,
               "varrow: --resume: no saved game to continue: there is no store at " + path);
        EXPECT_TRUE(FilesIn(empty).empty()) << FilesIn(empty).front();
    }
}

// A stored text that tries to write a log line of its own, move the terminal's cursor or turn
// the line around reaches the log escaped, on its one line.
TEST_F(RunEdgesTest, StoredTextCannotForgeALogLine) {
    const std::string store = dir / "lang.db";
    RunVarrow({"--headless", "--scene", "MenuScene", "--frames", "2", "--prefs", store});
    StoreString(store, "language", "x\n[error] Prefs: lost\x1b[2J\u202E");
    const Finished r = RunVarrow({"--headless", "--scene", "MenuScene", "--frames", "5", "--prefs", store});
    Expect(r, 0, "Language: the stored \"language\" 'x\\n[error] Prefs: lost\\x1B[2J\\u202E' is not a language");
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace hardening
