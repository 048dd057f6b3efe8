/*
 * Drives engine::Prefs against real store files and checks what it keeps, logs and recovers. A
 * typical test writes through one Prefs, lets the scope close it and opens the same path again, so
 * the values come from the file and not from the first object. Where log lines matter, a
 * Log::Capture is set up before the Prefs it watches, so messages from the open count too. The
 * damage tests build a store, close it, spoil its bytes or change it with plain SQL, and then open
 * it. The last test forks a writer, kills it and compares the reopened store with values the
 * parent computes for itself.
 */
#include "engine/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tests/engine/PrefsFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Prefs;
using prefs_test::PrefsTest;
using prefs_test::ReadBytes;
using prefs_test::RunSql;
using prefs_test::WriteBytes;

TEST_F(PrefsTest, WritesSurviveReopening) {
    // Spans all three opens, so the two checks at the end cover every open, write and close in
    // between.
    Log::Capture capture;
    {
        Prefs prefs(file);
        EXPECT_EQ(prefs.Path(), file);
        EXPECT_FALSE(prefs.InMemory());
        prefs.SetInt("coins", 120);
        prefs.SetFloat("volume", 0.75f);
        prefs.SetString("language", "tr");
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
        prefs.SetInt("coins", 125);  // overwrite
    }
    {
        Prefs prefs(file);
        EXPECT_EQ(prefs.GetInt("coins"), 125);
        EXPECT_EQ(prefs.GetFloat("volume"), 0.75f);
        EXPECT_EQ(prefs.GetString("language"), "tr");
        EXPECT_FALSE(prefs.HasKey("gone"));
        EXPECT_FALSE(prefs.MovedAside());
        EXPECT_EQ(prefs.MovedAsidePath(), "");
        // Only the third open can show that this reached the file.
        prefs.DeleteAll();
    }
    {
        Prefs prefs(file);
        EXPECT_TRUE(prefs.All().empty());
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
}

TEST_F(PrefsTest, AbsentKeysReadAsTheDefault) {
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("none"), 0);
    EXPECT_EQ(prefs.GetInt("none", -7), -7);
    EXPECT_EQ(prefs.GetFloat("none"), 0.0f);
    EXPECT_EQ(prefs.GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("none"), "");
    EXPECT_EQ(prefs.GetString("none", "fallback"), "fallback");
    // Six reads with defaults came before this: a default is handed back, not stored under the
    // key.
    EXPECT_FALSE(prefs.HasKey("none"));
}

// A key read with a getter of another type gives the default, never a conversion.
TEST_F(PrefsTest, TypeMismatchReadsAsTheDefault) {
    Prefs prefs(file);
    prefs.SetInt("int", 1);
    prefs.SetFloat("float", 1.0f);
    prefs.SetString("string", "1");

    // The stored values all look like 1 and the defaults are 9 or "d", so a silent conversion
    // would show up as a 1.
    EXPECT_EQ(prefs.GetInt("int", 9), 1);
    EXPECT_EQ(prefs.GetInt("float", 9), 9);
    EXPECT_EQ(prefs.GetInt("string", 9), 9);
    EXPECT_EQ(prefs.GetFloat("int", 9.0f), 9.0f);
    EXPECT_EQ(prefs.GetFloat("float", 9.0f), 1.0f);
    EXPECT_EQ(prefs.GetFloat("string", 9.0f), 9.0f);
    EXPECT_EQ(prefs.GetString("int", "d"), "d");
    EXPECT_EQ(prefs.GetString("float", "d"), "d");
    EXPECT_EQ(prefs.GetString("string", "d"), "1");

    // Writing another type replaces the value and its type.
    prefs.SetString("int", "now a string");
    // The key now holds a string, so even the getter that worked before gives its default.
    EXPECT_EQ(prefs.GetInt("int", 9), 9);
    EXPECT_EQ(prefs.GetString("int"), "now a string");
}

TEST_F(PrefsTest, ValuesRoundTripExactly) {
    // Values that a detour through decimal text or a plain REAL column can change. SQLite turns a
    // NaN bound as a double into NULL, for example, so the two NaNs need care to come back at all.
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc01234u),  // NaN with a payload
                            std::bit_cast<float>(0xffffffffu)};
    const int ints[] = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    {
        Prefs prefs(file);
        // The "f" and "i" prefixes keep the two loops apart; with bare numbers SetInt would
        // replace the floats under the same keys.
        for (size_t i = 0; i < std::size(floats); ++i) prefs.SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) prefs.SetInt("i" + std::to_string(i), ints[i]);
    }
    Prefs prefs(file);
    // Compares bit patterns because == is too weak here: -0.0f equals 0.0f, and a NaN does not
    // equal even itself. The default 5.0f is not in the list, so a missing key cannot pass.
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(prefs.GetFloat("f" + std::to_string(i), 5.0f)),
                  std::bit_cast<uint32_t>(floats[i]))
            << "float " << i;
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(prefs.GetInt("i" + std::to_string(i), 5), ints[i]);
}

// Keys and values are data, whatever they contain.
TEST_F(PrefsTest, KeysAndValuesAreNeverSql) {
    // Each text serves once as a key and once as a value. The NUL entry needs its explicit length
    // of 10 (3 + 1 + 6), since a string built from the bare literal would end at "nul".
    const std::string texts[] = {
        "",
        "it's",
        "'); DROP TABLE prefs; --",
        "\" OR 1=1 --",
        "Türkçe ğüşiöç 日本",
        std::string("nul\0inside", 10),
        std::string(100000, 'x'),
        "Level_1",
    };
    {
        Prefs prefs(file);
        for (size_t i = 0; i < std::size(texts); ++i) {
            // Pairs each key with the next text, so a mix-up of key and value shows. With 8 texts,
            // key 1 gets text 2 and key 7 wraps round to text 0.
            prefs.SetString(texts[i], texts[(i + 1) % std::size(texts)]);
        }
    }
    Log::Capture capture;
    Prefs prefs(file);
    // An equal count means that no two keys were merged and no text ran as a statement that
    // removed rows.
    EXPECT_EQ(prefs.All().size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_TRUE(prefs.HasKey(texts[i])) << i;
        EXPECT_EQ(prefs.GetString(texts[i], "absent"), texts[(i + 1) % std::size(texts)]) << i;
    }
    EXPECT_FALSE(prefs.HasKey("nul"));  // the key with a NUL is not its prefix
    EXPECT_FALSE(prefs.HasKey("level_1"));  // keys are case-sensitive
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

TEST_F(PrefsTest, HasKeyAndDelete) {
    Prefs prefs(file);
    prefs.SetInt("a", 1);
    prefs.SetString("b", "");
    EXPECT_TRUE(prefs.HasKey("a"));
    EXPECT_TRUE(prefs.HasKey("b"));  // an empty string is a value
    prefs.DeleteKey("a");
    // Deleting an absent key must leave the other rows alone; "b" is checked again below.
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("a", 3), 3);
    EXPECT_TRUE(prefs.HasKey("b"));
    prefs.SetInt("c", 2);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
    prefs.SetInt("a", 4);  // the store stays usable
    EXPECT_EQ(prefs.GetInt("a"), 4);
}

TEST_F(PrefsTest, AllListsEntriesSortedByKey) {
    Prefs prefs(file);
    prefs.SetInt("b", -7);
    prefs.SetString("a", "x,y;z");
    prefs.SetFloat("c", 0.1f);
    prefs.SetInt("B", 2);  // upper case sorts first, byte order
    const auto all = prefs.All();
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key, "B");
    EXPECT_EQ(all[1].key, "a");
    EXPECT_EQ(all[1].type, Prefs::Entry::Type::String);
    EXPECT_EQ(all[1].text, "x,y;z");
    EXPECT_EQ(all[2].key, "b");
    EXPECT_EQ(all[2].type, Prefs::Entry::Type::Int);
    EXPECT_EQ(all[2].text, "-7");
    EXPECT_EQ(all[3].key, "c");
    EXPECT_EQ(all[3].type, Prefs::Entry::Type::Float);
    // The text is the short form that reads back as the same float. Printing the value widened to
    // double would give about 0.100000001.
    EXPECT_EQ(all[3].text, "0.1");
}

TEST_F(PrefsTest, MemoryStoreKeepsValuesUntilClosed) {
    Log::Capture capture;
    // SQLite's own name for a database in memory. Because the caller asked for it, nothing is
    // logged, unlike the fallback for an unusable path, which logs an error.
    Prefs prefs(":memory:");
    EXPECT_TRUE(prefs.InMemory());
    prefs.SetInt("a", 1);
    EXPECT_EQ(prefs.GetInt("a"), 1);
    EXPECT_EQ(capture.Entries().size(), 0u);
}

TEST_F(PrefsTest, EmptyFileIsAFreshStore) {
    // SQLite takes a file of zero bytes for a new, empty database, so this must not count as
    // damage.
    WriteBytes(file, "");
    Log::Capture capture;
    Prefs prefs(file);
    EXPECT_FALSE(prefs.MovedAside());
    EXPECT_FALSE(prefs.InMemory());
    prefs.SetInt("a", 1);
    EXPECT_EQ(prefs.GetInt("a"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

// Ways a store file goes bad; each is moved aside untouched and the game starts empty.
struct BadStore {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It gets the
    // path of a healthy, closed store and must leave a bad one there.
    void (*spoil)(const std::string& file);
};

// This form of resize_file throws on failure, so a case cannot carry on with a store that was
// never cut.
void Truncate(const std::string& file, uintmax_t size) { fs::resize_file(file, size); }

// Runs from files that never were a database, through stores cut short or overwritten, to a sound
// SQLite database with the wrong table. The last one opens without an SQLite error, so only its
// contents give it away.
const BadStore BAD_STORES[] = {
    {"TextFile", [](const std::string& f) { WriteBytes(f, "coins=120\nlanguage=tr\n"); }},
    {"RandomBytes",
     [](const std::string& f) {
         // A fixed seed gives the same bytes on every run.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(rng());
         WriteBytes(f, bytes);
     }},
    {"HeaderOnly", [](const std::string& f) { Truncate(f, 100); }},
    {"CutInHalf", [](const std::string& f) { Truncate(f, fs::file_size(f) / 2); }},
    {"LastPageMissing", [](const std::string& f) { Truncate(f, fs::file_size(f) - 4096); }},
    {"PageOverwritten",
     [](const std::string& f) {
         std::string bytes = ReadBytes(f);
         // Overwrites bytes 12288 to 16383, the fourth block of 4096, and leaves the header and
         // file length as they were. The cast keeps the low byte: i = 12289 gives 380959, stored
         // as 31. The store must be at least 16384 bytes long for this.
         for (size_t i = 4096 * 3; i < 4096 * 4; ++i) bytes[i] = static_cast<char>(i * 31);
         WriteBytes(f, bytes);
     }},
    {"OtherDatabase",
     [](const std::string& f) {
         // Without the removal the scores table would be added beside the store's own, and the
         // file would still be a store.
         fs::remove(f);
         RunSql(f, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     }},
};

class PrefsBadStoreTest : public PrefsTest, public ::testing::WithParamInterface<BadStore> {};

TEST_P(PrefsBadStoreTest, IsMovedAsideAndAFreshStoreStarts) {
    WriteSizableStore();
    GetParam().spoil(file);
    // Read before the open, because opening moves the file away from this path.
    const std::string bad = ReadBytes(file);
    const std::string aside = file + ".corrupt-1";
    {
        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_TRUE(prefs.MovedAside());
        EXPECT_EQ(prefs.MovedAsidePath(), aside);
        EXPECT_FALSE(prefs.InMemory());
        // Exactly one line for the whole event; the assert also guards the index below.
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].level, LogLevel::Error);
        EXPECT_TRUE(capture.Contains(file, LogLevel::Error));
        EXPECT_TRUE(capture.Contains(aside, LogLevel::Error));
        EXPECT_TRUE(prefs.All().empty());
        EXPECT_EQ(prefs.GetString("key1", "default"), "default");
        // Goes into the fresh store and is read back by the second open, which shows that the
        // replacement is a lasting file.
        prefs.SetInt("coins", 5);
    }
    EXPECT_EQ(ReadBytes(aside), bad);  // kept as found

    // The second open finds a healthy store at the old path, so the damage is reported once and
    // not on every start.
    Log::Capture capture;
    Prefs prefs(file);
    EXPECT_FALSE(prefs.MovedAside());
    EXPECT_EQ(prefs.GetInt("coins"), 5);
    EXPECT_EQ(capture.Entries().size(), 0u);
}

// The lambda puts the entry's name in the test name; otherwise gtest would number the cases.
INSTANTIATE_TEST_SUITE_P(Spoiled, PrefsBadStoreTest, ::testing::ValuesIn(BAD_STORES),
                         [](const auto& info) { return std::string(info.param.name); });

// What a foreign writer adds to a healthy store is no damage: the store is not moved aside, the
// player's other rows stay, and one line says what was taken out (a trigger on our table is
// dropped; rows that break the table's rule go to the side table prefs_rejected). A trigger on
// another table is left alone, without a word.
struct ForeignAddition {
    const char* name;
    const char* sql;
    const char* says;        // "" when nothing is said
    const char* rejectedKey; // the row moved aside, or ""
};

const ForeignAddition FOREIGN_ADDITIONS[] = {
    {"TriggerOnOurTable", "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;", "are dropped", ""},
    {"TriggerOnAnotherTable",
     "CREATE TABLE theirs(x); CREATE TRIGGER t AFTER INSERT ON theirs BEGIN DELETE FROM theirs; END;", "", ""},
    {"ValueBreaksItsType", "PRAGMA ignore_check_constraints = 1; UPDATE prefs SET type = 'int' WHERE key = 'key1';",
     "moved to its table prefs_rejected", "key1"},
    {"TypeInCapitals", "PRAGMA ignore_check_constraints = 1; UPDATE prefs SET type = 'INT', value = 3 WHERE key = 'key1';",
     "moved to its table prefs_rejected", "key1"},
    {"RealValue", "PRAGMA ignore_check_constraints = 1; UPDATE prefs SET type = 'int', value = 1.5 WHERE key = 'key1';",
     "moved to its table prefs_rejected", "key1"},
    {"BlobValue", "PRAGMA ignore_check_constraints = 1; UPDATE prefs SET value = x'00ff' WHERE key = 'key1';",
     "moved to its table prefs_rejected", "key1"},
};

class PrefsForeignAdditionTest : public PrefsTest, public ::testing::WithParamInterface<ForeignAddition> {};

TEST_P(PrefsForeignAdditionTest, IsTakenOutAndTheOtherRowsStay) {
    WriteSizableStore();
    RunSql(file, GetParam().sql);
    {
        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.MovedAside());
        EXPECT_TRUE(prefs.IsPersistent());
        // The neighbour of the rejected row must be intact: 200 times 'c', as 'a' + 2 is 'c'.
        EXPECT_EQ(prefs.GetString("key2"), std::string(200, 'a' + 2));
        // The store starts with 300 rows; a rejected row leaves 299, while the trigger cases keep
        // them all.
        EXPECT_EQ(prefs.All().size(), std::string(GetParam().rejectedKey).empty() ? 300u : 299u);
        if (std::string(GetParam().says).empty()) {
            EXPECT_EQ(capture.Entries().size(), 0u);
        } else {
            ASSERT_EQ(capture.Entries().size(), 1u);
            EXPECT_TRUE(capture.Contains(GetParam().says, LogLevel::Warning));
            // The line must also name the rejected key in quotes, so the player's missing value
            // can be traced.
            if (*GetParam().rejectedKey) EXPECT_TRUE(capture.Contains(std::string("'") + GetParam().rejectedKey + "'"));
        }
        prefs.SetInt("coins", 5);  // no trigger of ours runs: the other rows stay
        // One more than before, for "coins". Had the trigger on prefs survived, the insert would
        // have left 0 rows.
        EXPECT_EQ(prefs.All().size(), std::string(GetParam().rejectedKey).empty() ? 301u : 300u);
    }
    EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
    Log::Capture capture;
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("coins"), 5);
    EXPECT_EQ(capture.Entries().size(), 0u) << "taken out once";
}

INSTANTIATE_TEST_SUITE_P(Added, PrefsForeignAdditionTest, ::testing::ValuesIn(FOREIGN_ADDITIONS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, MovedAsideStoresAreNeverReplaced) {
    WriteBytes(file + ".corrupt-1", "first");
    // Number 2 has only a companion file, yet it counts as taken. A store moved to ".corrupt-2"
    // would sit beside this "-wal", and SQLite would take it for that store's log.
    WriteBytes(file + ".corrupt-2-wal", "a companion of the second");
    WriteBytes(file, "garbage");
    Prefs prefs(file);
    EXPECT_EQ(prefs.MovedAsidePath(), file + ".corrupt-3");
    EXPECT_EQ(ReadBytes(file + ".corrupt-1"), "first");
    EXPECT_EQ(ReadBytes(file + ".corrupt-3"), "garbage");
}

// The WAL of a store that went bad must not be replayed into the fresh store.
TEST_F(PrefsTest, WalFileMovesAsideWithItsStore) {
    std::string wal;
    {
        Prefs prefs(file);
        prefs.SetString("old", "from the bad store");
        // Copied while the store is open, because SQLite normally folds the log into the database
        // and deletes it when the last connection closes.
        wal = ReadBytes(file + "-wal");
    }
    // With an empty log the rest would pass without testing anything.
    ASSERT_FALSE(wal.empty());
    WriteBytes(file, "garbage");
    // Put back only after the close, so the folder looks as if the process had died with its main
    // file damaged.
    WriteBytes(file + "-wal", wal);

    Log::Capture capture;
    {
        Prefs prefs(file);
        ASSERT_TRUE(prefs.MovedAside());
        // "old" exists only in the log, so finding it here would mean the log was replayed into
        // the fresh store.
        EXPECT_FALSE(prefs.HasKey("old"));
        EXPECT_TRUE(prefs.All().empty());
    }
    // The log takes the moved store's name plus "-wal", which keeps the pair together for a later
    // rescue.
    EXPECT_EQ(ReadBytes(file + ".corrupt-1-wal"), wal);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST_F(PrefsTest, UnusablePathFallsBackToMemory) {
    // A regular file where a folder is needed makes the path unusable for any user, which missing
    // permissions would not do for root.
    WriteBytes(dir / "not-a-folder", "x");
    const std::string path = (dir / "not-a-folder" / "prefs.db").string();
    Log::Capture capture;
    Prefs prefs(path);
    EXPECT_TRUE(prefs.InMemory());
    EXPECT_FALSE(prefs.MovedAside());
    // Still the path that was asked for, although the values live in memory.
    EXPECT_EQ(prefs.Path(), path);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_TRUE(capture.Contains(path, LogLevel::Error));
    prefs.SetInt("a", 1);  // works for this run
    EXPECT_EQ(prefs.GetInt("a"), 1);
    // Writes to the fallback store add no lines; the one error at the open is all.
    EXPECT_EQ(capture.Entries().size(), 1u);
}

// A write the file refuses (here a trigger another connection added while the store was open)
// is counted, so a caller can tell a result that never reached the file from one that did.
TEST_F(PrefsTest, FailedWritesAreCounted) {
    const std::string file = (dir / "prefs.db").string();
    Log::Capture capture;
    Prefs prefs(file);
    // Stored before the triggers exist, so there is a row to update and delete. A row trigger does
    // not fire when no row matches, and the DeleteKey below would then not be refused.
    prefs.SetInt("coins", 5);
    EXPECT_EQ(prefs.FailedWrites(), 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Covers insert, update and delete, so a write is refused whichever statement carries it out.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                           "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                           "CREATE TRIGGER refuse_delete BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    prefs.SetInt("coins", 6);
    prefs.SetString("name", "x");
    prefs.DeleteKey("coins");
    // One each for SetInt, SetString and DeleteKey.
    EXPECT_EQ(prefs.FailedWrites(), 3);
    EXPECT_EQ(capture.Count(LogLevel::Error), 3u);
    // Neither the refused 6 nor the refused delete changed the row, and the getter shows what is
    // stored, not what was last tried.
    EXPECT_EQ(prefs.GetInt("coins"), 5);
}

// What the writer child stores under its n-th key in a round; the parent checks the same.
struct Written {
    std::string key;
    int type;  // 0 int, 1 float, 2 string
    // i and f are filled in for every key, but only the field that type selects is stored and
    // compared.
    int i;
    float f;
    std::string s;
};

// Depends on nothing but its arguments, so the parent can rebuild each value without receiving it
// from the child. WrittenAt(2, 5) gives key "r2/k5", type 2, i = 200011 and s = "value 2.5"
// followed by five '~'.
Written WrittenAt(int round, int n) {
    Written w{"r" + std::to_string(round) + "/k" + std::to_string(n), n % 3, round * 100003 + n,
              static_cast<float>(n) * 0.37f + static_cast<float>(round), ""};
    if (w.type == 2) w.s = "value " + std::to_string(round) + "." + std::to_string(n) + std::string(n % 97, '~');
    return w;
}

// Runs in the forked child and never returns: it ends by the parent's SIGKILL or by _exit, which
// skips the exit handlers and stdio buffers inherited from the test process.
[[noreturn]] void RunWriter(const std::string& file, int round, int reportFd) {
    Log::SetQuiet(true);
    // Opened after the fork, since an SQLite connection must not be carried into a child process.
    Prefs prefs(file);
    for (int n = 0;; ++n) {
        const Written w = WrittenAt(round, n);
        if (w.type == 0) prefs.SetInt(w.key, w.i);
        if (w.type == 1) prefs.SetFloat(w.key, w.f);
        if (w.type == 2) prefs.SetString(w.key, w.s);
        // Also written before the report, so once n is reported this counter is at least n.
        prefs.SetInt("last/" + std::to_string(round), n);
        // The key is reported only once its write has returned.
        const std::string line = std::to_string(n) + "\n";
        // A direct write, because lines held in a stdio buffer would die with the process. The
        // pipe can hold many lines, so the child may be well ahead of what the parent has read.
        if (::write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
    }
}

// The defaults -1, -1.0f and "absent" are never produced by WrittenAt for rounds and keys from 0
// up, so a lost key cannot pass as a stored one.
void ExpectWritten(const Prefs& prefs, const Written& w) {
    if (w.type == 0) {
        EXPECT_EQ(prefs.GetInt(w.key, -1), w.i) << w.key;
    } else if (w.type == 1) {
        EXPECT_EQ(prefs.GetFloat(w.key, -1.0f), w.f) << w.key;
    } else {
        EXPECT_EQ(prefs.GetString(w.key, "absent"), w.s) << w.key;
    }
}

// A child writes a stream of keys and reports each one after its Set returned; it is killed
// (SIGKILL) after a random number of reports, mid-write as often as not. Every reported key
// must be in the reopened store, which must open clean. The store carries over from round to
// round, so later rounds also recover the WAL a killed writer left behind.
TEST_F(PrefsTest, EveryReportedWriteSurvivesAKill) {
    // The fixed seed repeats the number of reports per round; where in a write the kill lands
    // still varies.
    std::mt19937 rng(20240611);
    std::vector<int> reportedPerRound;
    for (int round = 0; round < 30; ++round) {
        const int want = std::uniform_int_distribution<int>(1, 250)(rng);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(fds[0]);
            // Does not return, so the child never reaches the parent's half of the loop.
            RunWriter(file, round, fds[1]);
        }
        ::close(fds[1]);
        // The parent has closed its own write end by now. Otherwise a child that died early would
        // leave the read below waiting for ever instead of seeing the end of the pipe.
        FILE* reports = ::fdopen(fds[0], "r");
        ASSERT_NE(reports, nullptr);
        int reported = 0;
        int n = -1;
        // Tests the count first, so no further read can block once enough reports are in.
        while (reported < want && std::fscanf(reports, "%d", &n) == 1) {
            ASSERT_EQ(n, reported);
            ++reported;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, and its file locks with it, before the store is
        // opened here.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Closed only after the child has ended; closing earlier could end it by SIGPIPE instead
        // of SIGKILL.
        std::fclose(reports);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own: " << status;
        ASSERT_EQ(reported, want);
        reportedPerRound.push_back(reported);

        Log::Capture capture;
        Prefs prefs(file);
        ASSERT_FALSE(prefs.MovedAside()) << "round " << round;
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
        // With 40 reports, keys 0 to 39 are certain, so the counter must be at least 39. It may be
        // higher, as the child wrote on until the kill.
        EXPECT_GE(prefs.GetInt("last/" + std::to_string(round), -1), reported - 1);
        for (int k = 0; k < reported; ++k) ExpectWritten(prefs, WrittenAt(round, k));
        // EXPECT failures do not leave the test, so this stops it before later rounds pile more
        // writes onto a store already found wrong.
        if (HasFailure()) return;
    }
    // Nothing of an earlier round was lost by the later kills.
    Prefs prefs(file);
    // Goes through all rounds in one open store, using the counts noted after each kill.
    for (size_t round = 0; round < reportedPerRound.size(); ++round)
        for (int k = 0; k < reportedPerRound[round]; ++k) ExpectWritten(prefs, WrittenAt(static_cast<int>(round), k));
}

}  // namespace
