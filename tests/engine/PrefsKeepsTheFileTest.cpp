// A store file the game cannot or must not write is never moved aside nor changed: a full disk,
// a read-only filesystem, a lock held by another process, a newer version's store, something
// that is not a regular file at the path. The game plays on in memory with what could be read,
// one line says why, and the file is byte for byte as it was. Keys stored as bytes are mended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/engine/PrefsFixture.h"
#include "tests/engine/SmallFilesystem.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Prefs;
using prefs_test::ReadBytes;
using prefs_test::RunSql;
using prefs_test::WriteBytes;
using prefs_test::SmallFilesystem;

// Every file in folder with its size and a hash of its bytes (a folder inside: by name only).
std::map<std::string, std::string> Listing(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string bytes = entry.is_regular_file() ? ReadBytes(entry.path()) : "";
        files[entry.path().filename().string()] =
            entry.is_regular_file()
                ? std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes))
                : "not a file";
    }
    return files;
}

// A store with a won level 1 and some coins, closed (no -wal left).
void WriteProgress(const std::string& file) {
    Prefs prefs(file);
    prefs.SetString("Status_1", "true");
    prefs.SetString("Stars_1", "3");
    prefs.SetFloat("coins", 450.0f);
}

void ExpectProgress(const Prefs& prefs) {
    EXPECT_EQ(prefs.GetString("Status_1"), "true");
    EXPECT_EQ(prefs.GetString("Stars_1"), "3");
    EXPECT_EQ(prefs.GetFloat("coins"), 450.0f);
}

class PrefsKeepsTheFileTest : public prefs_test::PrefsTest {};

TEST_F(PrefsKeepsTheFileTest, AFullDiskAtOpenKeepsTheStoreAndPlaysOnUnsaved) {
    SmallFilesystem small(dir / "small", "size=1m");
    if (!small.Mounted()) GTEST_SKIP() << small.WhyNot();
    const std::string store = (dir / "small" / "store.db").string();
    WriteProgress(store);
    const std::string before = ReadBytes(store);
    small.Fill();
    {
        Log::Capture capture;
        Prefs prefs(store);
        EXPECT_FALSE(prefs.MovedAside());
        EXPECT_TRUE(prefs.InMemory());
        EXPECT_FALSE(prefs.IsPersistent());
        ExpectProgress(prefs);  // read into memory
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.Contains(store, LogLevel::Error));
        EXPECT_TRUE(capture.Contains("nothing will be saved", LogLevel::Error));
        prefs.SetString("Status_2", "true");  // this run goes on
        EXPECT_EQ(prefs.GetString("Status_2"), "true");
        EXPECT_FALSE(prefs.LastWriteFailed());
    }
    EXPECT_EQ(ReadBytes(store), before);
    EXPECT_FALSE(fs::exists(store + ".corrupt-1"));

    small.Free();  // space is back: the same store, as it was
    Log::Capture capture;
    Prefs prefs(store);
    EXPECT_TRUE(prefs.IsPersistent());
    ExpectProgress(prefs);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

// The disk fills up during play: a batch that cannot be written is rolled back as a whole and
// says so; the store holds what it held before and opens clean afterwards.
TEST_F(PrefsKeepsTheFileTest, ABatchTheFullDiskRefusesIsNotHalfWritten) {
    SmallFilesystem small(dir / "small", "size=1m");
    if (!small.Mounted()) GTEST_SKIP() << small.WhyNot();
    const std::string store = (dir / "small" / "store.db").string();
    WriteProgress(store);
    {
        Prefs prefs(store);
        small.Fill();
        Log::Capture capture;
        {
            Prefs::Transaction batch(prefs);
            prefs.SetString("Status_1", "false");
            prefs.SetString("big", std::string(512 * 1024, 'b'));
            prefs.SetString("Stars_1", "0");
        }
        EXPECT_TRUE(prefs.LastWriteFailed());
        EXPECT_EQ(prefs.FailedWrites(), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(capture.Contains(store, LogLevel::Error));
        ExpectProgress(prefs);
        EXPECT_FALSE(prefs.HasKey("big"));
    }
    small.Free();
    Log::Capture capture;
    Prefs prefs(store);
    EXPECT_FALSE(prefs.MovedAside());
    ExpectProgress(prefs);
    EXPECT_FALSE(prefs.HasKey("big"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

TEST_F(PrefsKeepsTheFileTest, AReadOnlyFilesystemIsReadNeverWritten) {
    SmallFilesystem small(dir / "small", "size=1m");
    if (!small.Mounted()) GTEST_SKIP() << small.WhyNot();
    const std::string store = (dir / "small" / "store.db").string();
    WriteProgress(store);
    const auto before = Listing(dir / "small");
    ASSERT_TRUE(small.MakeReadOnly()) << std::strerror(errno);
    {
        Log::Capture capture;
        Prefs prefs(store);
        EXPECT_FALSE(prefs.MovedAside());
        EXPECT_FALSE(prefs.IsPersistent());
        ExpectProgress(prefs);
        EXPECT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.Contains(store, LogLevel::Error));
    }
    EXPECT_EQ(Listing(dir / "small"), before);
}

// Another process holds the store locked longer than the open waits: the open gives up without
// judging the file, and reads what is committed.
TEST_F(PrefsKeepsTheFileTest, AStoreLockedByAnotherProcessIsLeftAlone) {
    WriteProgress(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.MovedAside());
        EXPECT_FALSE(prefs.IsPersistent());
        EXPECT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.Contains("locked", LogLevel::Error));
    }
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
    Prefs prefs(file);
    EXPECT_TRUE(prefs.IsPersistent());
    ExpectProgress(prefs);
}

// What a newer version may have done to its store; the game reads what fits its table.
struct NewerStore {
    const char* name;
    const char* sql;
    bool readable;  // the table this version knows is still there
};

const NewerStore NEWER_STORES[] = {
    {"HigherVersion", "PRAGMA user_version = 2;", true},
    {"HigherVersionAndATable", "CREATE TABLE later(x); CREATE INDEX later_x ON later(x); PRAGMA user_version = 7;",
     true},
    {"TableChanged",
     "CREATE TABLE p2(key TEXT PRIMARY KEY, type TEXT, value, extra) WITHOUT ROWID;"
     "INSERT INTO p2 SELECT key, type, value, 1 FROM prefs; DROP TABLE prefs; ALTER TABLE p2 RENAME TO prefs;"
     "PRAGMA user_version = 3;",
     true},
    {"TableGone", "DROP TABLE prefs; CREATE TABLE settings(k, v); PRAGMA user_version = 2;", false},
};

class PrefsNewerStoreTest : public PrefsKeepsTheFileTest, public ::testing::WithParamInterface<NewerStore> {};

TEST_P(PrefsNewerStoreTest, IsReadNeverMovedNorWritten) {
    WriteProgress(file);
    RunSql(file, GetParam().sql);
    const auto before = Listing(dir);
    for (int run = 0; run < 2; ++run) {
        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_TRUE(prefs.NewerVersion());
        EXPECT_FALSE(prefs.MovedAside());
        EXPECT_FALSE(prefs.IsPersistent());
        if (GetParam().readable) {
            ExpectProgress(prefs);
        } else {
            EXPECT_TRUE(prefs.All().empty());
        }
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.Contains("newer version", LogLevel::Error));
        EXPECT_TRUE(capture.Contains("nothing will be saved", LogLevel::Error));
        prefs.SetInt("coins", 5);  // plays on in memory
        EXPECT_EQ(prefs.GetInt("coins"), 5);
    }
    EXPECT_EQ(Listing(dir), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsNewerStoreTest, ::testing::ValuesIn(NEWER_STORES),
                         [](const auto& info) { return std::string(info.param.name); });

// Tables and indexes beside ours, at our version, are no damage: the store is used as it is.
TEST_F(PrefsKeepsTheFileTest, ExtraTablesAndIndexesAreNoDamage) {
    WriteProgress(file);
    RunSql(file, "CREATE TABLE extra(x); INSERT INTO extra VALUES (1); CREATE INDEX prefs_type ON prefs(type);");
    {
        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_TRUE(prefs.IsPersistent());
        EXPECT_FALSE(prefs.MovedAside());
        ExpectProgress(prefs);
        prefs.SetString("Status_2", "true");
        EXPECT_EQ(capture.Entries().size(), 0u);
    }
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetString("Status_2"), "true");
}

// Things at the store path that are not a store file: refused, left exactly as they were.
struct NotAFile {
    const char* name;
    std::function<bool(const fs::path&)> make;  // false: cannot be made here
};

const NotAFile NOT_FILES[] = {
    {"Folder",
     [](const fs::path& p) {
         fs::create_directories(p / "inside");
         WriteBytes(p / "a file", "kept");
         return true;
     }},
    {"Fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
    {"Device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    {"SymlinkToAFolder",
     [](const fs::path& p) {
         fs::create_directories(p.string() + "-target");
         fs::create_symlink(p.string() + "-target", p);
         return true;
     }},
};

class PrefsNotAFileTest : public PrefsKeepsTheFileTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(PrefsNotAFileTest, IsRefusedAndLeftAlone) {
    if (!GetParam().make(file)) GTEST_SKIP() << "cannot make a " << GetParam().name << " here: " << std::strerror(errno);
    const auto before = Listing(dir);
    const auto type = fs::symlink_status(file).type();
    {
        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.MovedAside());
        EXPECT_TRUE(prefs.InMemory());
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.Contains(file, LogLevel::Error));
        EXPECT_TRUE(capture.Contains("not a store file", LogLevel::Error));
        prefs.SetInt("coins", 5);
        EXPECT_EQ(prefs.GetInt("coins"), 5);
    }
    EXPECT_EQ(fs::symlink_status(file).type(), type);
    EXPECT_EQ(Listing(dir), before);
    if (GetParam().name == std::string("Folder")) EXPECT_EQ(ReadBytes(fs::path(file) / "a file"), "kept");
}

INSTANTIATE_TEST_SUITE_P(Paths, PrefsNotAFileTest, ::testing::ValuesIn(NOT_FILES),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys stored as bytes (a foreign writer, a damaged file) are mended into text keys at open; a
// text key of the same name wins. Lookups and the listing agree before and after.
TEST_F(PrefsKeepsTheFileTest, KeysStoredAsBytesReadAsTextKeys) {
    WriteProgress(file);
    RunSql(file,
           "DELETE FROM prefs WHERE key = 'coins';"
           "INSERT INTO prefs VALUES (CAST('coins' AS BLOB), 'int', 450);"
           "INSERT INTO prefs VALUES (CAST('Stars_1' AS BLOB), 'string', '1');");
    auto expectAgreement = [](const Prefs& prefs) {
        const auto all = prefs.All();
        EXPECT_EQ(all.size(), 3u);
        for (const auto& e : all) {
            EXPECT_TRUE(prefs.HasKey(e.key)) << e.key;
            if (e.type == Prefs::Entry::Type::String) EXPECT_EQ(prefs.GetString(e.key), e.text) << e.key;
            if (e.type == Prefs::Entry::Type::Int) EXPECT_EQ(std::to_string(prefs.GetInt(e.key)), e.text) << e.key;
        }
        EXPECT_EQ(prefs.GetInt("coins"), 450);
        EXPECT_EQ(prefs.GetString("Stars_1"), "3");
    };
    {
        std::string error;
        auto reader = Prefs::OpenReadOnly(file, error);
        ASSERT_TRUE(reader) << error;
        expectAgreement(*reader);
    }
    {
        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(capture.Contains("stored as bytes", LogLevel::Warning));
        expectAgreement(prefs);
    }
    Log::Capture capture;
    Prefs prefs(file);
    EXPECT_EQ(capture.Entries().size(), 0u);
    expectAgreement(prefs);
}

// A tool's read-only open changes nothing at the path, reads the log a killed game left, and
// says in one line why it cannot read a store.
TEST_F(PrefsKeepsTheFileTest, TheReadOnlyOpenCreatesMovesAndChangesNothing) {
    std::string error;
    EXPECT_EQ(Prefs::OpenReadOnly(file, error), nullptr);
    EXPECT_NE(error.find("no store"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir));

    WriteProgress(file);
    {
        // A log beside the store, without its index: what a killed game leaves once copied.
        Prefs writer(file);
        writer.SetString("Status_2", "true");
        const std::string wal = ReadBytes(file + "-wal");
        const std::string main = ReadBytes(file);
        WriteBytes(dir / "copy.db", main);
        WriteBytes(dir / "copy.db-wal", wal);
    }
    const std::string copy = (dir / "copy.db").string();
    // A game killed mid-run: its log and the log's index stay beside the store.
    const std::string killed = (dir / "killed.db").string();
    fs::copy_file(file, killed);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::SetQuiet(true);
        Prefs game(killed);
        game.SetString("Status_2", "true");
        ::_exit(0);  // no close: what SIGKILL leaves
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(killed + "-wal") && fs::exists(killed + "-shm"));
    for (const std::string& store : {file, copy, killed}) {
        const auto before = Listing(dir);
        auto reader = Prefs::OpenReadOnly(store, error);
        ASSERT_TRUE(reader) << error;
        ExpectProgress(*reader);
        EXPECT_EQ(reader->GetString("Status_2"), "true") << store;
        EXPECT_FALSE(reader->IsPersistent());
        reader->SetInt("coins", 1);
        EXPECT_TRUE(reader->LastWriteFailed());
        reader.reset();
        EXPECT_EQ(Listing(dir), before) << store;
    }

    WriteBytes(dir / "garbage.db", "not a store at all, just text");
    const auto before = Listing(dir);
    EXPECT_EQ(Prefs::OpenReadOnly((dir / "garbage.db").string(), error), nullptr);
    EXPECT_NE(error.find("garbage.db"), std::string::npos) << error;
    EXPECT_EQ(Prefs::OpenReadOnly(dir.string(), error), nullptr);
    EXPECT_NE(error.find("not a store file"), std::string::npos) << error;
    EXPECT_EQ(Listing(dir), before);
}

}  // namespace
