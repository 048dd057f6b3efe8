// The store under passing faults, through real `varrow` processes: another process holding the
// write lock around a game's end (a second copy stopped inside its own commit, a tool's BEGIN
// IMMEDIATE), single system calls failed by `strace -e inject=` (a write refused for lack of
// space, a read error at start), and `--print-prefs` on odd keys and killed while it reads. A
// finished game's result is stored whole, exactly once, sooner or later; what a line says is true.
//
// strace needs ptrace; where it is missing or not permitted, the cases that use it skip, saying so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"
#include "tests/hardening/StoreCheck.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;
using Clock = ChildProcess::Clock;

constexpr const char* STRACE = "/usr/bin/strace";

std::chrono::steady_clock::time_point In(int seconds) { return Clock::now() + std::chrono::seconds(seconds); }

// "" when strace can trace a child here, else why not.
std::string WhyNoStrace() {
    if (::access(STRACE, X_OK) != 0) return "strace is not installed";
    const Finished probe = [] {
        ChildProcess p(STRACE, {"-o", "/dev/null", "/bin/true"});
        Finished f;
        f.end = p.Wait(In(60));
        f.err = p.Stderr();
        return f;
    }();
    if (!probe.end.exited || probe.end.exitCode != 0) return "strace cannot trace here: " + probe.err;
    return "";
}

// `varrow args` under strace with the given options. LeakSanitizer cannot run under ptrace, so
// the child runs without it (AddressSanitizer itself stays on).
std::vector<std::string> Traced(const std::vector<std::string>& straceOptions, const std::vector<std::string>& args) {
    std::vector<std::string> all{"ASAN_OPTIONS=detect_leaks=0", STRACE};
    all.insert(all.end(), straceOptions.begin(), straceOptions.end());
    all.push_back(VarrowProgram());
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

std::vector<std::string> Game(int level, int seed, const std::string& store, bool trace = false) {
    std::vector<std::string> args{"--headless", "--autoplay", "--level", std::to_string(level), "--ads", "instant",
                                  "--seed", std::to_string(seed), "--prefs", store};
    if (trace) args.push_back("--trace");
    return args;
}

std::vector<PrintedGame> Summaries(const std::string& out) {
    std::vector<PrintedGame> games;
    for (const std::string& line : Lines(out))
        if (auto g = PrintedGame::Parse(line)) games.push_back(*g);
    return games;
}

// A store with level 1 won (100 coins to start with, 350 paid): the balance is 450.
std::string StoreWithLevelOneWon(const ScratchDir& dir, const std::string& name) {
    const std::string store = dir / name;
    const Finished first = RunVarrow(Game(1, 2, store));
    EXPECT_TRUE(first.end.exited && first.end.exitCode == 0) << first.err;
    EXPECT_EQ(Stored(store)["coins"], "450");
    return store;
}

// Opens a menu on the store for two frames: a start, which writes what the pending record holds.
void StartOnce(const std::string& store) {
    const Finished menu = RunVarrow({"--headless", "--scene", "MenuScene", "--frames", "2", "--prefs", store});
    EXPECT_TRUE(menu.end.exited && menu.end.exitCode == 0) << menu.err;
}

// The games below stop themselves two finds before their end, at the trace line of level 2's
// third tap ("play: finds=2"), before making it: however late a loaded machine lets the test
// look, the game's end is still ahead.
constexpr int STOP_TAP = 3;

// A traced level 2 game on store that stops itself at STOP_TAP's trace line; false (and why, to
// the test's log) when it did not stop there.
bool StartStopped(std::unique_ptr<ChildProcess>& game, const std::string& store) {
    std::vector<std::string> args{"VARROW_TRACE_STOP=" + std::to_string(STOP_TAP), VarrowProgram()};
    for (const std::string& a : Game(2, 3, store, /*trace=*/true)) args.push_back(a);
    game = std::make_unique<ChildProcess>("/usr/bin/env", args);
    const bool stopped = game->WaitStopped(In(300));
    const auto lines = game->StdoutLines();
    const bool there = stopped && !lines.empty() && lines.back().rfind("play: finds=2 ", 0) == 0;
    if (!there) ADD_FAILURE() << "not stopped at \"play: finds=2\"\n" << game->Stdout() << game->Stderr();
    return there;
}

// Stops the game, takes the store's write lock as a tool would (BEGIN IMMEDIATE), and lets the
// game go on. A game stopped in the middle of one of its own writes holds the lock: it is let go
// on for a few frames' worth of output and stopped again. nullptr when the lock cannot be had.
sqlite3* TakeTheWriteLock(ChildProcess& game, const std::string& store, bool leaveStopped = false) {
    sqlite3* tool = nullptr;
    if (sqlite3_open(store.c_str(), &tool) != SQLITE_OK) return nullptr;
    for (int tries = 0; tries < 1000; ++tries) {
        game.Signal(SIGSTOP);
        const int rc = sqlite3_exec(tool, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && leaveStopped) return tool;
        game.Signal(SIGCONT);
        if (rc == SQLITE_OK) return tool;
        game.RunUntil(Clock::now() + std::chrono::milliseconds(5));
    }
    sqlite3_close(tool);
    return nullptr;
}

class StoreFaultsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseHeadlessEnvironment(); }
};

// Another process takes the store's write lock while a game is about to end and keeps it until
// that game has said what became of its result (past the batch's 2 s wait). The batch is not
// split: once the lock is free, the next screen writes the whole result, coins included.
TEST_F(StoreFaultsTest, AGameEndingUnderAHeldLockIsStoredWholeAtTheNextScreen) {
    ScratchDir dir;
    const std::string store = StoreWithLevelOneWon(dir, "locked.sqlite");
    std::unique_ptr<ChildProcess> started;
    ASSERT_TRUE(StartStopped(started, store));
    ChildProcess& game = *started;
    sqlite3* tool = TakeTheWriteLock(game, store);
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(game.WaitForLine("game:", In(300))) << game.Stderr();
    sqlite3_exec(tool, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(tool);
    const ChildProcess::End end = game.Wait(In(300));
    EXPECT_EQ(SanitizerReport(game.Stderr()), "");
    const auto games = Summaries(game.Stdout());
    ASSERT_EQ(games.size(), 1u) << game.Stdout();
    EXPECT_TRUE(games[0].later) << "the result was kept to be saved later";
    EXPECT_TRUE(end.exited && end.exitCode == 0) << Describe(end) << "\n" << game.Stderr();
    EXPECT_EQ(game.Stderr().find("one by one"), std::string::npos) << game.Stderr();
    EXPECT_NE(game.Stderr().find("is now saved"), std::string::npos) << game.Stderr();
    auto values = Stored(store);
    EXPECT_EQ(values["Status_2"], "true");
    EXPECT_EQ(values["Stars_2"], "3");
    EXPECT_EQ(values["coins"], "800") << "level 2's 350 coins are in the balance";
    EXPECT_FALSE(fs::exists(store + ".pending"));
}

// The lock is held until the game has exited: every try of the run fails, the result waits in
// the pending record beside the store, and the next start writes it. --resume then finds no
// game to continue: the finished game is not played (and counted) a second time.
TEST_F(StoreFaultsTest, AResultNoTryOfTheRunCouldStoreIsStoredAtTheNextStartOnce) {
    ScratchDir dir;
    const std::string store = StoreWithLevelOneWon(dir, "held.sqlite");
    std::unique_ptr<ChildProcess> started;
    ASSERT_TRUE(StartStopped(started, store));
    ChildProcess& game = *started;
    sqlite3* tool = TakeTheWriteLock(game, store);
    ASSERT_NE(tool, nullptr);
    const ChildProcess::End end = game.Wait(In(300));
    sqlite3_exec(tool, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(tool);
    EXPECT_TRUE(end.exited && end.exitCode == 1) << Describe(end) << "\n" << game.Stderr();
    const auto lines = Lines(game.Stderr());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("saved at the next start"), std::string::npos) << game.Stderr();
    EXPECT_TRUE(fs::exists(store + ".pending"));
    EXPECT_EQ(Stored(store)["coins"], "450");

    const Finished resume = RunVarrow({"--headless", "--autoplay", "--resume", "--ads", "instant", "--prefs", store});
    EXPECT_TRUE(resume.end.exited && resume.end.exitCode == 1) << resume.err;
    EXPECT_NE(resume.err.find("no saved game"), std::string::npos) << resume.err;
    auto values = Stored(store);
    EXPECT_EQ(values["Status_2"], "true");
    EXPECT_EQ(values["coins"], "800");
    EXPECT_FALSE(fs::exists(store + ".pending"));
    StartOnce(store);
    EXPECT_EQ(Stored(store)["coins"], "800") << "written once";
}

// Two copies end their games within the same second; one is stopped inside its own end commit
// (strace stops it at that commit's sync, holding the write lock) for as long as the other takes
// to end its game and exit. Both results are stored: the stopped one's when it goes on, the
// other's at the next start.
TEST_F(StoreFaultsTest, TwoCopiesEndingTogetherOneStoppedInsideItsCommitBothStored) {
    if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
    ScratchDir dir;
    const std::string store = dir / "shared.sqlite";
    StartOnce(store);  // a store at rest: the first sync of a game is its end's commit
    std::unique_ptr<ChildProcess> started;
    ASSERT_TRUE(StartStopped(started, store));
    ChildProcess& second = *started;
    // Stopped two taps before its end, holding no lock (the test's lock is let go at once).
    sqlite3* probe = TakeTheWriteLock(second, store, /*leaveStopped=*/true);
    ASSERT_NE(probe, nullptr);
    sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(probe);
    ChildProcess first("/usr/bin/env", Traced({"-o", "/dev/stdout", "-e", "trace=fdatasync", "-e",
                                               "inject=fdatasync:signal=SIGSTOP:when=1"},
                                              Game(1, 2, store)));
    ASSERT_TRUE(first.WaitForLine("--- stopped by SIGSTOP", In(300))) << first.Stdout() << first.Stderr();
    second.Signal(SIGCONT);
    const ChildProcess::End secondEnd = second.Wait(In(300));
    EXPECT_EQ(SanitizerReport(second.Stderr()), "");
    const auto secondGames = Summaries(second.Stdout());
    ASSERT_EQ(secondGames.size(), 1u) << second.Stdout();
    EXPECT_TRUE(secondGames[0].later);
    EXPECT_TRUE(secondEnd.exited && secondEnd.exitCode == 1) << second.Stderr();

    // The stopped copy goes on: strace's child, stopped, gets its SIGCONT.
    std::ifstream children("/proc/" + std::to_string(first.Pid()) + "/task/" + std::to_string(first.Pid()) + "/children");
    pid_t stopped = 0;
    children >> stopped;
    ASSERT_GT(stopped, 0);
    ::kill(stopped, SIGCONT);
    const ChildProcess::End firstEnd = first.Wait(In(300));
    EXPECT_TRUE(firstEnd.exited && firstEnd.exitCode == 0) << Describe(firstEnd) << "\n" << first.Stderr();
    const auto firstGames = Summaries(first.Stdout());
    ASSERT_EQ(firstGames.size(), 1u) << first.Stdout();
    EXPECT_TRUE(firstGames[0].saved);

    StartOnce(store);
    auto values = Stored(store);
    EXPECT_EQ(values["Status_1"], "true");
    EXPECT_EQ(values["Status_2"], "true");
    EXPECT_EQ(values["coins"], "800") << "100 to start with and both games' 350";
    EXPECT_FALSE(fs::exists(store + ".pending"));
}

// One write refused for lack of space (the Nth pwrite64 of the run, N = 1..16: at the open, in
// play, at the game's end) is one failed write: the game's end is stored all the same, and the
// summary says saved exactly when it is.
TEST_F(StoreFaultsTest, OneWriteRefusedForSpaceLosesNothingAndIsReportedTruly) {
    if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
    ScratchDir dir;
    const std::string base = StoreWithLevelOneWon(dir, "base.sqlite");
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE("pwrite64 number " + std::to_string(n));
        const std::string store = dir / ("enospc-" + std::to_string(n) + ".sqlite");
        fs::copy_file(base, store);
        ChildProcess run("/usr/bin/env", Traced({"-f", "-o", "/dev/null", "-e", "trace=pwrite64", "-e",
                                                 "inject=pwrite64:error=ENOSPC:when=" + std::to_string(n)},
                                                Game(2, 3, store)));
        const ChildProcess::End end = run.Wait(In(300));
        EXPECT_EQ(SanitizerReport(run.Stderr()), "");
        const auto games = Summaries(run.Stdout());
        ASSERT_EQ(games.size(), 1u) << run.Stdout() << run.Stderr();
        auto values = Stored(store);
        const bool stored = values["Status_2"] == "true" && values["coins"] == "800";
        EXPECT_TRUE(stored) << run.Stderr();
        EXPECT_EQ(games[0].saved, stored) << run.Stdout();
        EXPECT_TRUE(end.exited && end.exitCode == (stored ? 0 : 1)) << Describe(end) << "\n" << run.Stderr();
    }
}

// A read error while the store is checked at start is an I/O error, not damage: the store is
// left where it is (no .corrupt-1), and what it held is still there afterwards.
TEST_F(StoreFaultsTest, AReadErrorAtStartNeverMovesAHealthyStoreAside) {
    if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
    ScratchDir dir;
    const std::string base = StoreWithLevelOneWon(dir, "base.sqlite");
    for (int n = 2; n <= 8; ++n) {
        SCOPED_TRACE("pread64 number " + std::to_string(n));
        const std::string store = dir / ("eio-" + std::to_string(n) + ".sqlite");
        fs::copy_file(base, store);
        ChildProcess run("/usr/bin/env", Traced({"-f", "-o", "/dev/null", "-e", "trace=pread64", "-e",
                                                 "inject=pread64:error=EIO:when=" + std::to_string(n)},
                                                Game(2, 3, store)));
        run.Wait(In(300));
        EXPECT_EQ(SanitizerReport(run.Stderr()), "");
        EXPECT_FALSE(fs::exists(store + ".corrupt-1")) << run.Stderr();
        EXPECT_EQ(run.Stderr().find("corrupt"), std::string::npos) << run.Stderr();
        EXPECT_EQ(Stored(store)["Status_1"], "true");
    }
}

// --print-prefs prints a key holding a NUL or a line break escaped, so "coins\0x" is not a
// second "coins"; killed while it reads a store with a log beside it, it leaves no copy of the
// store in the temporary folder (and a copy a killed reader left is swept by the next one).
TEST_F(StoreFaultsTest, PrintPrefsEscapesKeysAndLeavesNoCopyWhenKilled) {
    ScratchDir dir;
    const std::string store = StoreWithLevelOneWon(dir, "keys.sqlite");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs(key, type, value) VALUES (?1, 'string', 'x')", -1, &insert, nullptr), SQLITE_OK);
        for (const std::string key : {std::string("coins\0x", 7), std::string("a\nb"), std::string("tab\there")}) {
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    const Finished printed = RunVarrow({"--print-prefs", "--prefs", store}, 60);
    ASSERT_TRUE(printed.end.exited && printed.end.exitCode == 0) << printed.err;
    const auto lines = Lines(printed.out);
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("coins\tfloat\t450")) << printed.out;
    EXPECT_TRUE(has("coins\\x00x\tstring\tx")) << printed.out;
    EXPECT_TRUE(has("a\\nb\tstring\tx")) << printed.out;
    EXPECT_TRUE(has("tab\\there\tstring\tx")) << printed.out;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("coins\t", 0) == 0; }), 1);

    if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
    // A store with a log beside it (a running or killed game's) is read from a copy in the
    // temporary folder, removed once SQLite has it open and has read the log. A reader killed
    // before that (here: at its 40th read, while SQLite reads the log) leaves it; the next reader
    // removes what a reader that is gone left, and leaves nothing of its own.
    const std::string busy = dir / "busy.sqlite";
    engine::Prefs writer(busy);
    for (int i = 0; i < 2000; ++i) writer.SetString("key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(fs::exists(busy + "-wal"));
    const fs::path temp = dir.Path() / "temp";
    fs::create_directories(temp);
    ::setenv("TMPDIR", temp.c_str(), 1);
    {
        ChildProcess killed("/usr/bin/env", Traced({"-f", "-o", "/dev/null", "-e", "trace=pread64", "-e",
                                                    "inject=pread64:signal=SIGKILL:when=40"},
                                                   {"--print-prefs", "--prefs", busy}));
        const ChildProcess::End end = killed.Wait(In(120));
        EXPECT_FALSE(end.exited) << "killed while reading";
    }
    const Finished next = RunVarrow({"--print-prefs", "--prefs", busy}, 120);
    ::unsetenv("TMPDIR");
    EXPECT_TRUE(next.end.exited && next.end.exitCode == 0) << next.err;
    EXPECT_NE(next.out.find("key1999\tstring\t"), std::string::npos) << "the store is read whole";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp)) left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.size() << " left, the first: " << (left.empty() ? "" : left[0]);
}

}  // namespace
}  // namespace hardening
