// The store when a fault passes: a batch that cannot get the write lock fails as a whole (never
// split into single commits), a store in memory for a full disk writes its file again once there
// is space, side files that are not regular files are refused before SQLite opens them (a FIFO
// would block the open), and a path is always a file name, never an SQLite URI.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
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

class PrefsUnderFaultsTest : public prefs_test::PrefsTest {};

// Another process (here: another connection) holds the write lock past the batch's wait; it lets
// go before the batch's writes are made. None of them may reach the file on its own.
TEST_F(PrefsUnderFaultsTest, ABatchThatCannotGetTheWriteLockIsNeverSplit) {
    Prefs prefs(file);
    prefs.SetFloat("coins", 450.0f);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::Capture capture;
    {
        Prefs::Transaction gameEnd(prefs, Prefs::Durability::PowerLoss);  // waits 2 s, then fails
        ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        prefs.SetString("Status_2", "true");
        prefs.SetString("Stars_2", "3");
        prefs.SetFloat("coins", 800.0f);
    }
    sqlite3_close(other);
    EXPECT_TRUE(prefs.LastWriteFailed());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("none of its writes are saved", LogLevel::Error));
    EXPECT_FALSE(capture.Contains("one by one"));
    Prefs reread(file);
    EXPECT_FALSE(reread.HasKey("Status_2"));
    EXPECT_FALSE(reread.HasKey("Stars_2"));
    EXPECT_EQ(reread.GetFloat("coins"), 450.0f);
    // The next batch tries again, and takes.
    {
        Prefs::Transaction again(prefs, Prefs::Durability::PowerLoss);
        prefs.SetString("Status_2", "true");
    }
    EXPECT_FALSE(prefs.LastWriteFailed());
    EXPECT_EQ(Prefs(file).GetString("Status_2"), "true");
}

// A full disk at open: the store plays on in memory; once space is back, the next synced batch
// opens the file again and writes what changed meanwhile along with the batch.
TEST_F(PrefsUnderFaultsTest, AStoreInMemoryForAFullDiskWritesItsFileOnceThereIsSpace) {
    prefs_test::SmallFilesystem small(dir / "small", "size=1m");
    if (!small.Mounted()) GTEST_SKIP() << small.WhyNot();
    const std::string store = (dir / "small" / "store.db").string();
    {
        Prefs first(store);
        first.SetString("Status_1", "true");
    }
    small.Fill();
    Prefs prefs(store);
    ASSERT_TRUE(prefs.InMemory());
    EXPECT_TRUE(prefs.RetriesFile());
    prefs.SetString("language", "tr");  // tried again, still full: in memory
    EXPECT_FALSE(prefs.IsPersistent());
    small.Free();
    Log::Capture capture;
    {
        Prefs::Transaction gameEnd(prefs, Prefs::Durability::PowerLoss);
        prefs.SetString("Status_2", "true");
    }
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_FALSE(prefs.LastWriteFailed());
    EXPECT_TRUE(capture.Contains("can be used again", LogLevel::Warning));
    prefs.SetString("Status_3", "true");
    Prefs reread(store);
    EXPECT_EQ(reread.GetString("Status_1"), "true");
    EXPECT_EQ(reread.GetString("language"), "tr");
    EXPECT_EQ(reread.GetString("Status_2"), "true");
    EXPECT_EQ(reread.GetString("Status_3"), "true");
}

// A FIFO (or a folder) where SQLite keeps a side file: SQLite would block on the FIFO for ever.
// It is refused before SQLite opens the store, with one line; both are left as they are.
TEST_F(PrefsUnderFaultsTest, ASideFileThatIsNotARegularFileIsRefusedBeforeTheOpen) {
    {
        Prefs first(file);
        first.SetString("Status_1", "true");
    }
    const std::string bytes = prefs_test::ReadBytes(file);
    for (const char* suffix : {"-journal", "-wal", "-shm", ".lock"}) {
        for (const bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(suffix) + (fifo ? " FIFO" : " folder"));
            const std::string side = file + suffix;
            fs::remove(side);
            if (fifo) {
                ASSERT_EQ(::mkfifo(side.c_str(), 0644), 0) << std::strerror(errno);
            } else {
                fs::create_directory(side);
            }
            Log::Capture capture;
            Prefs prefs(file);
            EXPECT_TRUE(prefs.InMemory());
            EXPECT_FALSE(prefs.IsPersistent());
            EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
            EXPECT_TRUE(capture.Contains(side, LogLevel::Error));
            prefs.SetString("Status_2", "true");  // plays on, unsaved
            struct stat st {};
            ASSERT_EQ(::lstat(side.c_str(), &st), 0);
            EXPECT_EQ(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true) << "the side file is left as it was";
            EXPECT_EQ(prefs_test::ReadBytes(file), bytes);
            std::string error;
            EXPECT_EQ(Prefs::OpenReadOnly(file, error), nullptr);
            EXPECT_NE(error.find(side), std::string::npos) << error;
            fs::remove(side);
        }
    }
}

// With URIs on in the SQLite build, "file::memory:" would be an in-memory database and
// "x.db?mode=memory" too: every result lost with no word. Each is a file of that very name.
TEST_F(PrefsUnderFaultsTest, AStorePathIsAFileNameNeverAnSQLiteUri) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    for (const std::string name : {"file:uri.db?mode=memory", "file::memory:", "file:plain.db", "x.db?mode=ro&immutable=1"}) {
        SCOPED_TRACE(name);
        {
            Log::Capture capture;
            Prefs prefs(name);
            EXPECT_TRUE(prefs.IsPersistent());
            prefs.SetString("Status_1", "true");
            EXPECT_FALSE(prefs.LastWriteFailed());
            EXPECT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Error), 0u);
        }
        EXPECT_TRUE(fs::is_regular_file(dir / name));
        EXPECT_EQ(Prefs(name).GetString("Status_1"), "true");
        std::string error;
        const auto reader = Prefs::OpenReadOnly(name, error);
        ASSERT_TRUE(reader) << error;
        EXPECT_EQ(reader->GetString("Status_1"), "true");
    }
    EXPECT_FALSE(fs::exists(dir / "plain.db")) << "\"file:plain.db\" is not \"plain.db\"";
    fs::current_path(before);
}

// A path that names a folder ("dir/") is no store file: nothing is made there ("dir" neither).
TEST_F(PrefsUnderFaultsTest, APathEndingInASlashMakesNothing) {
    Log::Capture capture;
    Prefs prefs((dir / "nowhere/").string());
    EXPECT_TRUE(prefs.InMemory());
    EXPECT_TRUE(capture.Contains("names a folder", LogLevel::Error));
    prefs.SetString("Status_1", "true");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// A clean close leaves no log beside the store, so a log found there at the next open can only
// be a killed game's.
TEST_F(PrefsUnderFaultsTest, ACleanCloseLeavesNoLogBehind) {
    {
        Prefs prefs(file);
        for (int i = 0; i < 50; ++i) prefs.SetInt("key" + std::to_string(i), i);
        EXPECT_TRUE(fs::exists(file + "-wal"));
    }
    EXPECT_FALSE(fs::exists(file + "-wal") && fs::file_size(file + "-wal") > 0);
}

}  // namespace

namespace {

// A child process writes to the store and ends without closing it, as a killed game does: its
// log stays beside the store.
void WriteAndDie(const std::string& file, const std::vector<std::pair<std::string, std::string>>& values) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs prefs(file);
        {
            Prefs::Transaction gameEnd(prefs, Prefs::Durability::PowerLoss);
            for (const auto& [key, value] : values) prefs.SetString(key, value);
        }
        prefs.SetFloat("coins", 800.0f);
        ::_exit(prefs.FailedWrites() == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

// A restored backup beside a killed game's log: "cp B.db-wal A.db-wal". SQLite would replay B's
// pages over A (levels 1-3 and 1,150 coins read as levels 5-6 and 800). The foreign log is
// recognised by the store's id, moved aside with one line and never applied; a store's own log
// after a kill is applied as always.
TEST_F(PrefsUnderFaultsTest, AnotherStoresLogBesideTheStoreIsNeverApplied) {
    const std::string a = (dir / "a.db").string();
    const std::string b = (dir / "b.db").string();
    {
        Prefs prefs(a);
        for (const char* level : {"1", "2", "3"}) prefs.SetString(std::string("Status_") + level, "true");
        prefs.SetFloat("coins", 1150.0f);
    }
    ASSERT_FALSE(fs::exists(a + "-wal"));
    WriteAndDie(b, {{"Status_5", "true"}, {"Status_6", "true"}});
    ASSERT_TRUE(fs::exists(b + "-wal"));
    fs::copy_file(b + "-wal", a + "-wal");
    {
        Log::Capture capture;
        Prefs prefs(a);
        EXPECT_TRUE(prefs.IsPersistent());
        EXPECT_EQ(prefs.GetString("Status_3"), "true");
        EXPECT_FALSE(prefs.HasKey("Status_5"));
        EXPECT_EQ(prefs.GetFloat("coins"), 1150.0f);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(capture.Contains("belongs to another store", LogLevel::Error));
        EXPECT_TRUE(fs::exists(a + "-wal.foreign-1"));
        EXPECT_EQ(prefs_test::ReadBytes(a + "-wal.foreign-1"), prefs_test::ReadBytes(b + "-wal")) << "kept as found";
    }
    // B's own log is B's: applied, without a word.
    Log::Capture capture;
    Prefs own(b);
    EXPECT_EQ(own.GetString("Status_6"), "true");
    EXPECT_EQ(own.GetFloat("coins"), 800.0f);
    EXPECT_EQ(capture.Entries().size(), 0u);
    // And A's own log after a kill too.
    WriteAndDie(a, {{"Status_4", "true"}});
    Log::Capture again;
    Prefs reopened(a);
    EXPECT_EQ(reopened.GetString("Status_4"), "true");
    EXPECT_EQ(reopened.GetString("Status_1"), "true");
    EXPECT_EQ(again.Entries().size(), 0u);
}
