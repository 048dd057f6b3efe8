// Batches of writes (Prefs::Transaction) and a store shared with other processes: a batch is
// stored whole or not at all; read-modify-write inside one is safe against another process
// doing the same; a store file deleted or replaced under an open store is noticed at the next
// write, and neither the old file's log nor the new file is spoiled.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/engine/PrefsFixture.h"
#include "tests/engine/SyncCounter.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Prefs;

class PrefsBatchTest : public prefs_test::PrefsTest {};
using prefs_test::SyncCounter;

// A batch that asks for power-loss durability is synced to the disk when it commits, also when
// an inner scope asks for it; other writes are not synced one by one.
TEST_F(PrefsBatchTest, APowerLossBatchIsSyncedWhenItCommits) {
    SyncCounter counter;
    Prefs prefs(file);
    prefs.SetInt("warm", 1);
    auto syncsOf = [&](const auto& write) {
        const int before = SyncCounter::Syncs();
        write();
        return SyncCounter::Syncs() - before;
    };
    EXPECT_EQ(syncsOf([&] { prefs.SetInt("coins", 1); }), 0);
    EXPECT_EQ(syncsOf([&] {
                  Prefs::Transaction batch(prefs);
                  prefs.SetInt("coins", 2);
              }),
              0);
    EXPECT_GE(syncsOf([&] {
                  Prefs::Transaction batch(prefs, Prefs::Durability::PowerLoss);
                  prefs.SetInt("coins", 3);
                  prefs.SetInt("Stars_1", 3);
              }),
              1);
    EXPECT_GE(syncsOf([&] {
                  Prefs::Transaction outer(prefs);
                  Prefs::Transaction inner(prefs, Prefs::Durability::PowerLoss);
                  prefs.SetInt("coins", 4);
              }),
              1);
    prefs.SetInt("coins", 5);  // the log's reuse after the checkpoint syncs its header once
    EXPECT_EQ(syncsOf([&] { prefs.SetInt("coins", 6); }), 0);  // back to NORMAL
    EXPECT_EQ(prefs.FailedWrites(), 0);
}

TEST_F(PrefsBatchTest, ABatchIsCommittedWhenItsOutermostScopeEnds) {
    Prefs prefs(file);
    {
        Prefs::Transaction outer(prefs, Prefs::Durability::PowerLoss);
        prefs.SetInt("a", 1);
        {
            Prefs::Transaction inner(prefs);
            prefs.SetInt("b", prefs.GetInt("a") + 1);  // reads see the batch's own writes
        }
        Prefs other(file);  // another connection sees nothing before the commit
        EXPECT_FALSE(other.HasKey("a"));
        EXPECT_FALSE(other.HasKey("b"));
    }
    EXPECT_FALSE(prefs.LastWriteFailed());
    Prefs other(file);
    EXPECT_EQ(other.GetInt("a"), 1);
    EXPECT_EQ(other.GetInt("b"), 2);
}

TEST_F(PrefsBatchTest, AnExceptionLeavingTheBatchRollsItBack) {
    Prefs prefs(file);
    prefs.SetInt("coins", 10);
    try {
        Prefs::Transaction batch(prefs);
        prefs.SetInt("coins", 20);
        prefs.SetInt("extra", 1);
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(prefs.GetInt("coins"), 10);
    EXPECT_FALSE(prefs.HasKey("extra"));
    prefs.SetInt("coins", 30);  // the store goes on as usual
    Prefs other(file);
    EXPECT_EQ(other.GetInt("coins"), 30);
}

// One write of a batch refused by the file (a trigger that refuses one key): the writes before and
// after it are not stored either, the batch reads as failed, and one line names the key.
TEST_F(PrefsBatchTest, AWriteThatFailsInsideABatchLeavesNothingOfItStored) {
    Prefs prefs(file);
    prefs.SetInt("coins", 5);
    prefs_test::RunSql(file, "CREATE TRIGGER refuse_one BEFORE INSERT ON prefs WHEN NEW.key = 'Stars_1' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Log::Capture capture;
    {
        Prefs::Transaction batch(prefs, Prefs::Durability::PowerLoss);
        prefs.SetInt("coins", 6);
        prefs.SetInt("Stars_1", 3);
        prefs.SetString("Status_1", "true");
    }
    EXPECT_TRUE(prefs.LastWriteFailed());
    EXPECT_EQ(prefs.FailedWrites(), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("Stars_1", LogLevel::Error));
    EXPECT_EQ(prefs.GetInt("coins"), 5);
    EXPECT_FALSE(prefs.HasKey("Status_1"));
    prefs_test::RunSql(file, "DROP TRIGGER refuse_one");  // a foreign trigger reads as damage at an open
    Prefs other(file);
    ASSERT_FALSE(other.MovedAside());
    EXPECT_EQ(other.GetInt("coins"), 5);
    EXPECT_FALSE(other.HasKey("Stars_1"));
    EXPECT_FALSE(other.HasKey("Status_1"));
}

// Processes adding to one counter at once, each add a read-modify-write in a batch: no add is
// lost. Without the batch two processes read the same value and one add is overwritten.
TEST_F(PrefsBatchTest, ReadModifyWriteInABatchLosesNothingToAnotherProcess) {
    { Prefs prefs(file); prefs.SetInt("coins", 0); }
    constexpr int PROCESSES = 4;
    constexpr int ADDS = 150;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < PROCESSES; ++p) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            Log::SetQuiet(true);
            ::close(go[1]);
            char c;
            if (::read(go[0], &c, 1) != 0) ::_exit(3);  // all start when the pipe closes
            Prefs prefs(file);
            for (int i = 0; i < ADDS; ++i) {
                Prefs::Transaction add(prefs);
                prefs.SetInt("coins", prefs.GetInt("coins") + 1);
            }
            ::_exit(prefs.FailedWrites() == 0 ? 0 : 4);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("coins"), PROCESSES * ADDS);
}

// Another file put in the store's place while it is open (a restored backup): the next write
// reopens the path and goes to the new file, which is not spoiled by the old file's log.
TEST_F(PrefsBatchTest, AStoreReplacedWhileOpenIsReopenedAtTheNextWrite) {
    const std::string replacement = (dir / "backup.db").string();
    {
        Prefs backup(replacement);
        backup.SetString("Status_1", "true");
        backup.SetInt("coins", 900);
    }
    Prefs prefs(file);
    prefs.SetInt("coins", 5);
    prefs.SetString("old", "only in the replaced file");
    fs::rename(replacement, file);

    Log::Capture capture;
    prefs.SetString("Status_2", "true");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains("replaced", LogLevel::Warning));
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_EQ(prefs.GetInt("coins"), 900);  // reads now see the new file
    prefs.SetInt("coins", prefs.GetInt("coins") + 1);
    EXPECT_EQ(capture.Entries().size(), 1u);

    Prefs again(file);
    EXPECT_FALSE(again.MovedAside());
    EXPECT_EQ(again.GetString("Status_1"), "true");
    EXPECT_EQ(again.GetString("Status_2"), "true");
    EXPECT_EQ(again.GetInt("coins"), 901);
    EXPECT_FALSE(again.HasKey("old"));
}

// The store file deleted under an open store (its -wal and -shm left behind): the next write
// makes a fresh store at the path, holding that write, not the deleted file's log.
TEST_F(PrefsBatchTest, AStoreDeletedWhileOpenIsMadeAgainAtTheNextWrite) {
    Prefs prefs(file);
    prefs.SetString("old", "in the deleted file");
    fs::remove(file);

    Log::Capture capture;
    {
        Prefs::Transaction batch(prefs);
        prefs.SetString("Status_1", "true");
    }
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains("deleted", LogLevel::Warning));
    EXPECT_FALSE(prefs.LastWriteFailed());

    Prefs again(file);
    EXPECT_FALSE(again.MovedAside());
    EXPECT_EQ(again.GetString("Status_1"), "true");
    EXPECT_FALSE(again.HasKey("old"));
}

}  // namespace
