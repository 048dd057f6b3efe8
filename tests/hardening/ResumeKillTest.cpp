// A game in play survives SIGKILL: real `varrow --headless --autoplay` games of every mode,
// killed at a seeded random moment of play, then continued with `varrow --resume` on the same
// store and played to their end. The kill follows the trace line of a seeded random tap, so it
// falls at the same point of the game's progress however fast the build or the machine. After
// each kill:
//  - the saved game describes the field the killed process built (the digest of the kinds and
//    positions it wrote with --field-log), and the continued game builds exactly that field;
//  - it continues with the finds the killed game had made and from the saved clock, which is
//    within one save interval of the killed game's clock;
//  - it ends, its result is stored as for any game, and no saved game is left behind.
// A kill before play began or after the game ended leaves no game to continue: --resume then
// says so in one line and exits 1.
//
//   VARROW_RESUME_KILLS=120 ctest --preset asan -R ResumeKillTest   (the default suite: 40)
//   VARROW_KILL_SEED=N                                             another sequence
//   VARROW_KILL_TRACE=1                                            one line per kill
//   VARROW_RESUME_LANES=N                                          kills run N at a time (4)
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"
#include "tests/hardening/StoreCheck.h"

namespace hardening {
namespace {

using Clock = ChildProcess::Clock;
using std::chrono::duration;

constexpr float SAVE_INTERVAL = 3.0f;  // game seconds between the periodic saves of a running clock
// A traced tap can be up to one think pause and one pan away from the kill.
constexpr float TRACE_SLACK = 1.0f;

struct Kind {
    std::string name, mode;
    int level;
    std::vector<std::string> args;  // the game
    std::string missRate;           // the player's, in the killed game and in the continued one
    // The kill follows the trace line of tap 2 (tap 1 has been judged and saved) to this one: the
    // fewest taps a game of this kind made over 100 seeds, less one, so a tap is still to come.
    int lastKillTap;
};

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"level 2", "level", 2, {"--level", "2"}, "0.3", 4},
        {"level 3", "level", 3, {"--level", "3"}, "0.3", 4},
        {"classic", "classic", 0, {"--mode", "classic"}, "0.2", 14},
        // Misses end a timed game: without them it runs through every kind on the field. A third
        // of them end at their second tap (a miss, then another or a slow find), so the kill
        // follows tap 2, and one of those games ends unless the kill comes before its judgement.
        {"timed", "timed", 0, {"--mode", "timed"}, "0.5", 2},
    };
    return kinds;
}

// The saved game's fields by name ("name value;name value;...").
std::map<std::string, std::string> RecordFields(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ';');) {
        const auto space = part.find(' ');
        if (space != std::string::npos) fields[part.substr(0, space)] = part.substr(space + 1);
    }
    return fields;
}

uint64_t Fnv(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Trace {
    int finds = -1;
    float clock = 0;
};
// The last "play: finds=N clock=S" line of a traced run.
std::optional<Trace> LastTrace(const std::vector<std::string>& lines, bool first = false) {
    std::optional<Trace> found;
    for (const std::string& line : lines) {
        Trace t;
        if (std::sscanf(line.c_str(), "play: finds=%d clock=%f", &t.finds, &t.clock) == 2) {
            found = t;
            if (first) break;
        }
    }
    return found;
}

// What the lanes found, counted under a lock.
struct Tally {
    std::mutex lock;
    std::map<std::string, int> resumedByKind;
    int resumed = 0, nothingSaved = 0;
    void Count(const std::string* continuedKind) {
        std::lock_guard<std::mutex> hold(lock);
        if (!continuedKind) {
            ++nothingSaved;
            return;
        }
        ++resumed;
        ++resumedByKind[*continuedKind];
    }
};

// One lane: kills lane, lane + lanes, ... one after another on the lane's own store.
void Lane(int lane, int lanes, int kills, uint32_t seed, Tally& tally) {
    std::mt19937 rng(seed + static_cast<uint32_t>(lane));
    ScratchDir dir;
    const std::string store = dir / "prefs.sqlite";
    const std::string copy = dir / "check.sqlite";
    const std::string killedField = dir / "killed-field.txt";
    const std::string resumedField = dir / "resumed-field.txt";
    for (int i = lane; i < kills && !testing::Test::HasFatalFailure(); i += lanes) {
        // Every mode in turn, a classic game (the longest to finish) in every eighth kill.
        static constexpr int ORDER[] = {0, 3, 1, 2, 0, 3, 1, 3};
        const Kind& kind = Kinds()[static_cast<size_t>(ORDER[i % 8])];
        const int tap = std::uniform_int_distribution<int>(2, kind.lastKillTap)(rng);
        const std::string where = "kill " + std::to_string(i + 1) + " (" + kind.name + ")";
        std::remove(killedField.c_str());
        std::remove(resumedField.c_str());

        std::vector<std::string> args = {"--headless", "--autoplay", "--trace", "--ads", "instant", "--prefs", store,
                                         "--field-log", killedField, "--miss-rate", kind.missRate,
                                         "--seed", std::to_string(rng() % 100000)};
        args.insert(args.end(), kind.args.begin(), kind.args.end());
        ChildProcess child(VarrowProgram(), args);
        // The deadline only stops a hung game from hanging the suite.
        child.WaitForLine("play: ", Clock::now() + std::chrono::seconds(120), tap);
        child.Kill();
        ASSERT_EQ(SanitizerReport(child.Stderr()), "") << where << "\n" << child.Stderr();
        const std::optional<Trace> killedAt = LastTrace(child.StdoutLines());

        const StoreSnapshot before = SnapshotStore(store, copy);
        ASSERT_EQ(before.integrity, "ok") << where;
        const std::optional<std::string> record = before.Get("gameInPlay");

        const Finished run = RunVarrow({"--headless", "--autoplay", "--trace", "--ads", "instant", "--prefs", store,
                                        "--field-log", resumedField, "--miss-rate", kind.missRate, "--resume"},
                                       120);
        ASSERT_EQ(SanitizerReport(run.err), "") << where << "\n" << run.err;
        if (!record) {
            // Killed before its first save or after its end: nothing to continue.
            tally.Count(nullptr);
            EXPECT_TRUE(run.end.exited && run.end.exitCode == 1) << where << ": " << Describe(run.end);
            EXPECT_EQ(Lines(run.err).size(), 1u) << where << "\n" << run.err;
            EXPECT_NE(run.err.find("no saved game to continue"), std::string::npos) << where << "\n" << run.err;
            continue;
        }
        tally.Count(&kind.name);
        const auto saved = RecordFields(*record);
        ASSERT_TRUE(run.end.exited && run.end.exitCode == 0) << where << ": " << Describe(run.end) << "\n" << run.err;

        // The same field: the record names the killed process's field, the continued one built it.
        const std::string killedText = ReadFile(killedField);
        ASSERT_FALSE(killedText.empty()) << where;
        const std::string digest = saved.at("field").substr(saved.at("field").find(' ') + 1);
        char expected[24];
        std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(Fnv(killedText)));
        EXPECT_EQ(digest, expected) << where << ": the saved game describes another field";
        EXPECT_EQ(ReadFile(resumedField), killedText) << where << ": the continued game built another field";

        // The finds so far and the clock.
        const int savedFinds = std::stoi(saved.at("finds"));
        const float savedClock = std::stof(saved.at("clock"));
        if (killedAt) {
            EXPECT_GE(savedFinds, killedAt->finds) << where;
            EXPECT_LE(savedFinds, killedAt->finds + 1) << where;
            // The tap after the traced one may have been judged and saved too: a miss moves the
            // clock by 10 seconds, a timed target completed by 5.
            const float miss = kind.mode == "classic" ? 10.0f : -10.0f;
            float off = std::fabs(savedClock - killedAt->clock);
            for (float jump : {miss, kind.mode == "timed" ? 5.0f : 0.0f})
                off = std::min(off, std::fabs(savedClock - killedAt->clock - jump));
            EXPECT_LE(off, SAVE_INTERVAL + TRACE_SLACK)
                << where << ": saved clock " << savedClock << ", killed at " << killedAt->clock;
        }
        const std::vector<std::string> lines = Lines(run.out);
        std::optional<PrintedGame> end;
        std::string summary;
        for (const std::string& line : lines)
            if (auto g = PrintedGame::Parse(line)) end = g, summary = line;
        ASSERT_TRUE(end) << where << "\n" << run.out;
        EXPECT_EQ(end->mode, kind.mode) << where;
        EXPECT_EQ(end->level, kind.level) << where;
        EXPECT_NE(summary.find(" resumed=yes before=" + std::to_string(savedFinds)), std::string::npos)
            << where << ": " << summary;
        EXPECT_GE(end->finds, savedFinds) << where;
        if (const auto first = LastTrace(lines, true)) {
            // The first tap of the continued game: its finds are the saved ones, and its clock has
            // moved on from the saved one by a pan or two at most.
            EXPECT_EQ(first->finds, savedFinds) << where;
            const float moved = kind.mode == "classic" ? first->clock - savedClock : savedClock - first->clock;
            EXPECT_GE(moved, 0.0f) << where << ": continued from " << first->clock << ", saved " << savedClock;
            EXPECT_LE(moved, 2 * TRACE_SLACK) << where << ": continued from " << first->clock << ", saved " << savedClock;
        }
        // Its result is stored as for any game, and the saved game is gone.
        const StoreSnapshot after = SnapshotStore(store, copy);
        ASSERT_EQ(after.integrity, "ok") << where;
        EXPECT_FALSE(after.Get("gameInPlay")) << where;
        if (kind.mode == "level") {
            const std::string level = after.Get("Level_" + std::to_string(kind.level)).value_or("");
            ASSERT_NE(level.find(';'), std::string::npos) << where << ": '" << level << "'";
            EXPECT_NEAR(std::stof(level.substr(0, level.find(';'))), end->clock, 0.051f) << where;
            if (end->won) {
                EXPECT_EQ(after.Get("Status_" + std::to_string(kind.level)).value_or(""), "true") << where;
            }
        } else {
            const std::string result = after.Get(kind.mode == "classic" ? "Mode_ClassicMode" : "Mode_TimedMode").value_or("");
            ASSERT_NE(result.find(';'), std::string::npos) << where << ": '" << result << "'";
            EXPECT_EQ(std::stoi(result.substr(0, result.find(';'))), end->finds) << where;
            EXPECT_NEAR(std::stof(result.substr(result.find(';') + 1)), end->clock, 0.051f) << where;
        }
        if (EnvInt("VARROW_KILL_TRACE", 0))
            std::printf("%s: saved finds %d clock %.2f, killed at %s; %s\n", where.c_str(), savedFinds, savedClock,
                        killedAt ? std::to_string(killedAt->clock).c_str() : "-", summary.c_str());
    }
}

// The lanes run side by side, each on its own store, so the suite waits a quarter as long.
TEST(ResumeKillTest, AGameKilledInPlayIsContinuedOnTheSameFieldAndEnds) {
    UseHeadlessEnvironment();
    const int kills = EnvInt("VARROW_RESUME_KILLS", 40);
    const auto seed = static_cast<uint32_t>(EnvInt("VARROW_KILL_SEED", 20251224));
    const int lanes = std::max(1, std::min(kills, EnvInt("VARROW_RESUME_LANES", 4)));
    Tally tally;
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int lane = 0; lane < lanes; ++lane) threads.emplace_back(Lane, lane, lanes, kills, seed, std::ref(tally));
    for (std::thread& t : threads) t.join();
    const int resumed = tally.resumed, nothingSaved = tally.nothingSaved;
    std::map<std::string, int>& resumedByKind = tally.resumedByKind;
    // Nearly every kill falls in play; every kind was continued at least once in a run of 8+.
    EXPECT_GE(resumed, kills * 3 / 4) << nothingSaved << " kills left nothing to continue";
    if (kills >= 8) {
        for (const Kind& k : Kinds()) {
            EXPECT_GT(resumedByKind[k.name], 0) << k.name;
        }
    }
    std::printf("resume kill test: %d kills (seed %u, %d lanes): %d continued to their end, %d left nothing to continue; %.1f s\n",
                kills, seed, lanes, resumed, nothingSaved, duration<double>(Clock::now() - started).count());
}

}  // namespace
}  // namespace hardening
