// Kill safety: real `varrow --headless --autoplay` games, one after another on one store, each
// killed with SIGKILL at a seeded random moment. After every kill the store opens as the game
// opens it, passes SQLite's integrity check, and holds every result that any of the processes
// had printed. The moments are points of the game's own progress, so they fall the same way in
// a fast build or a slow one: once its field is built, before play; after a random one of its
// taps (the --trace lines), past the last tap into its end and after; inside the burst of writes
// at a game's end (the kill follows the write-ahead log's first growth by 0-3 ms); and just after
// the summary line. The killed process's log stays beside the store, so the next game recovers
// it.
//
//   VARROW_KILLS=200 ctest --preset asan -R KillTest   # the full run (the default suite kills 40)
//   VARROW_KILL_SEED=N                                  # another sequence of games and moments
//   VARROW_KILL_TRACE=1                                 # one line per kill
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"
#include "tests/hardening/StoreCheck.h"

namespace hardening {
namespace {

using Clock = ChildProcess::Clock;
using std::chrono::duration;
using std::chrono::milliseconds;

enum class Moment { FieldBuilt, AfterATap, InWriteBurst, AfterSummary };

struct Kind {
    std::string name;
    std::vector<std::string> args;
    int weight;
    int taps;  // the median number of taps a game of this kind makes (100 seeds)
};

// Short games: small levels, a hopeless level 1 (lost on the clock), and the two modes (timed
// with many misses, so it is lost quickly).
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"level 1", {"--level", "1"}, 25, 4},
        {"level 2", {"--level", "2"}, 20, 5},
        {"level 3", {"--level", "3", "--miss-rate", "0.2"}, 20, 6},
        {"level 1 lost", {"--level", "1", "--miss-rate", "1"}, 15, 12},
        {"level 2 lost", {"--level", "2", "--miss-rate", "1"}, 8, 14},
        {"timed", {"--mode", "timed", "--miss-rate", "0.5"}, 8, 3},
        {"classic", {"--mode", "classic"}, 4, 21},
    };
    return kinds;
}

// The write-ahead log's size and modification time: a commit changes one of them (a log reused
// after a checkpoint keeps its size, so the size alone would not tell).
struct FileStamp {
    long long size = -1;
    long long mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp Stamp(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<long long>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

int IntOf(const std::string& text, int def) {
    int v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size() ? v : def;
}

// What the printed summaries imply about the store.
struct Expected {
    std::map<int, int> bestStars;  // level -> most stars any printed game earned
    std::map<int, bool> won;       // level -> some printed game won it
    bool classic = false, timed = false;
};

void CheckStore(const StoreSnapshot& s, const Expected& expected, const std::vector<PrintedGame>& thisRun,
                const std::string& where) {
    ASSERT_EQ(s.integrity, "ok") << where;
    ASSERT_FALSE(s.movedAside) << where << "\n" << s.errors;
    ASSERT_FALSE(s.inMemory) << where << "\n" << s.errors;
    for (const auto& [level, stars] : expected.bestStars) {
        const std::string n = std::to_string(level);
        const auto stored = s.Get("Stars_" + n);
        ASSERT_TRUE(stored) << where << ": Stars_" << n << " lost";
        const int value = IntOf(*stored, -1);
        EXPECT_GE(value, stars) << where << ": Stars_" << n << " is '" << *stored << "'";
        EXPECT_LE(value, 3) << where << ": Stars_" << n;
        const auto status = s.Get("Status_" + n);
        ASSERT_TRUE(status) << where << ": Status_" << n << " lost";
        if (expected.won.at(level)) {
            EXPECT_EQ(*status, "true") << where << ": level " << n << " was won";
        } else {
            EXPECT_TRUE(*status == "true" || *status == "false") << where << ": Status_" << n << " is '" << *status << "'";
        }
        ASSERT_TRUE(s.Get("Level_" + n)) << where << ": Level_" << n << " lost";
        // Absent reads as 1, so level 1 alone never writes it.
        EXPECT_GE(IntOf(s.Get("LastLevel").value_or("1"), 0), level) << where << ": LastLevel";
    }
    if (expected.classic) {
        EXPECT_TRUE(s.Get("Mode_ClassicMode")) << where << ": Mode_ClassicMode lost";
    }
    if (expected.timed) {
        EXPECT_TRUE(s.Get("Mode_TimedMode")) << where << ": Mode_TimedMode lost";
    }

    // The game just printed was the store's last writer: its own record is there as printed.
    for (const PrintedGame& g : thisRun) {
        float storedClock = -1;
        std::string record;
        if (g.mode == "level") {
            record = s.Get("Level_" + std::to_string(g.level)).value_or("");
            const auto semi = record.find(';');
            ASSERT_NE(semi, std::string::npos) << where << ": Level_" << g.level << " is '" << record << "'";
            std::from_chars(record.data(), record.data() + semi, storedClock);
            EXPECT_EQ(record.substr(semi + 1), s.Get("Stars_" + std::to_string(g.level)).value_or("?")) << where;
        } else {
            record = s.Get(g.mode == "classic" ? "Mode_ClassicMode" : "Mode_TimedMode").value_or("");
            const auto semi = record.find(';');
            ASSERT_NE(semi, std::string::npos) << where << ": the " << g.mode << " record is '" << record << "'";
            EXPECT_EQ(IntOf(record.substr(0, semi), -1), g.finds) << where << ": '" << record << "'";
            std::from_chars(record.data() + semi + 1, record.data() + record.size(), storedClock);
        }
        EXPECT_NEAR(storedClock, g.clock, 0.051f) << where << ": stored '" << record << "'";
    }
    const auto coins = s.Get("coins");
    if (coins) {
        EXPECT_GE(std::stof(*coins), 0.0f) << where << ": coins '" << *coins << "'";
    }
}

TEST(KillTest, EveryPrintedResultSurvivesAKillAtAnyMoment) {
    UseHeadlessEnvironment();
    const int kills = EnvInt("VARROW_KILLS", 40);
    const auto seed = static_cast<uint32_t>(EnvInt("VARROW_KILL_SEED", 20251223));
    std::mt19937 rng(seed);
    ScratchDir dir;
    const std::string store = dir / "prefs.sqlite";
    const std::string copy = dir / "check.sqlite";
    const std::string fieldLog = dir / "field.txt";

    int totalWeight = 0;
    for (const Kind& k : Kinds()) totalWeight += k.weight;
    Expected expected;
    std::map<Moment, int> byMoment;
    int summaries = 0, finishedFirst = 0, killedMidBurst = 0, walsLeft = 0;
    const auto started = Clock::now();

    for (int i = 0; i < kills && !testing::Test::HasFatalFailure(); ++i) {
        int pick = std::uniform_int_distribution<int>(0, totalWeight - 1)(rng);
        const Kind* kind = &Kinds().front();
        for (const Kind& k : Kinds())
            if ((pick -= k.weight) < 0) {
                kind = &k;
                break;
            }
        const double r = std::uniform_real_distribution<double>(0, 1)(rng);
        const Moment moment = r < 0.08   ? Moment::FieldBuilt
                              : r < 0.35 ? Moment::AfterATap
                              : r < 0.8  ? Moment::InWriteBurst
                                         : Moment::AfterSummary;
        // Up to 1.3 times the taps a game of this kind makes: a kill past its last tap falls in
        // its end or after it.
        const int tap = std::uniform_int_distribution<int>(1, kind->taps * 13 / 10 + 1)(rng);
        const double delay = std::uniform_real_distribution<double>(0, 0.003)(rng);
        ++byMoment[moment];

        std::remove(fieldLog.c_str());
        std::vector<std::string> args = {"--headless", "--autoplay", "--trace", "--ads", "instant", "--prefs", store,
                                         "--field-log", fieldLog, "--seed", std::to_string(rng() % 100000)};
        args.insert(args.end(), kind->args.begin(), kind->args.end());
        const std::string where = "kill " + std::to_string(i + 1) + " (" + kind->name + ")";

        const FileStamp walAtStart = Stamp(store + "-wal");
        const auto t0 = Clock::now();
        const auto giveUp = t0 + std::chrono::seconds(120);
        ChildProcess child(VarrowProgram(), args);
        bool burstSeen = false;
        if (moment == Moment::FieldBuilt) {
            // The field is written out whole once it is built, with the start popup showing.
            while (!child.Ended() && Stamp(fieldLog).size <= 0 && Clock::now() < giveUp)
                child.RunUntil(Clock::now() + std::chrono::microseconds(200));
        } else if (moment == Moment::AfterATap) {
            child.WaitForLine("play: ", giveUp, tap);
        } else if (moment == Moment::InWriteBurst) {
            // The log only changes once a game ends (a run on an existing store writes nothing
            // before that); poll its size and strike a few milliseconds into the burst.
            while (!child.Ended() && Clock::now() < giveUp) {
                const FileStamp wal = Stamp(store + "-wal");
                if (wal.size > 0 && !(wal == walAtStart)) {
                    burstSeen = true;
                    const auto strike = Clock::now() + std::chrono::duration_cast<Clock::duration>(duration<double>(delay));
                    while (Clock::now() < strike) {
                    }
                    break;
                }
                child.RunUntil(Clock::now() + std::chrono::microseconds(200));
            }
        } else {
            if (child.WaitForLine("game: ", giveUp))
                child.RunUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(duration<double>(delay * 30)));
        }
        const bool endedAlready = child.Ended();
        const ChildProcess::End end = child.Kill();
        ASSERT_EQ(SanitizerReport(child.Stderr()), "") << where << "\n" << child.Stderr();
        if (endedAlready) {
            ++finishedFirst;
            ASSERT_TRUE(end.exited && end.exitCode == 0) << where << ": " << Describe(end) << "\n" << child.Stderr();
        }

        std::vector<PrintedGame> printed;
        for (const std::string& line : child.StdoutLines())
            if (auto g = PrintedGame::Parse(line)) printed.push_back(*g);
        if (!printed.empty()) {
            ++summaries;
        } else if (burstSeen) {
            ++killedMidBurst;
        }
        for (const PrintedGame& g : printed) {
            if (g.mode == "level") {
                expected.bestStars[g.level] = std::max(expected.bestStars[g.level], g.stars);
                expected.won[g.level] = expected.won[g.level] || g.won;
            }
            expected.classic = expected.classic || g.mode == "classic";
            expected.timed = expected.timed || g.mode == "timed";
        }
        if (EnvInt("VARROW_KILL_TRACE", 0))
            std::printf("%s: moment %d, %.2f s, %zu printed%s\n", where.c_str(), static_cast<int>(moment),
                        duration<double>(Clock::now() - t0).count(), printed.size(), burstSeen ? ", in the burst" : "");
        const StoreSnapshot snap = SnapshotStore(store, copy);
        walsLeft += snap.hadWal;
        CheckStore(snap, expected, printed, where);
    }
    // Last, the store itself (not a copy) opens clean with everything in it.
    const StoreSnapshot final = SnapshotStore(store, copy);
    CheckStore(final, expected, {}, "the store after the last kill");

    const double seconds = duration<double>(Clock::now() - started).count();
    std::printf("kill test: %d kills (seed %u): %d once the field was built, %d after a tap, %d in the end-of-game writes, %d after the summary; "
                "%d games printed their summary, %d killed after their first end-of-game write and before the "
                "summary, %d left a write-ahead log for the next game, %d had ended before the kill; %.1f s\n",
                kills, seed, byMoment[Moment::FieldBuilt], byMoment[Moment::AfterATap], byMoment[Moment::InWriteBurst], byMoment[Moment::AfterSummary],
                summaries, killedMidBurst, walsLeft, finishedFirst, seconds);
}

}  // namespace
}  // namespace hardening
