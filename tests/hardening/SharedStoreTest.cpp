// The store as real `varrow` processes use it when things around it go wrong: two games at once
// on one store (healthy, or damaged so that both want to move it aside), a full disk at start,
// and `--print-prefs`, which must only ever read. Each game's coins and results must be in the
// store afterwards; a file that is not damaged is never moved or changed.
#include <gtest/gtest.h>

#include <chrono>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/engine/SmallFilesystem.h"
#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"
#include "tests/hardening/StoreCheck.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every name in folder with its size and a hash of its bytes.
std::map<std::string, std::string> Listing(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string bytes = entry.is_regular_file() ? Bytes(entry.path()) : "";
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? std::to_string(bytes.size()) + "/" + std::to_string(std::hash<std::string>{}(bytes))
                                    : "not a file";
    }
    return files;
}

std::vector<std::string> GameArgs(int level, int seed, const std::string& store) {
    return {"--headless", "--autoplay",           "--level", std::to_string(level), "--ads", "instant",
            "--seed",     std::to_string(seed), "--prefs", store};
}

std::optional<PrintedGame> OnlySummary(const std::string& out) {
    std::optional<PrintedGame> found;
    for (const std::string& line : Lines(out))
        if (auto g = PrintedGame::Parse(line)) {
            if (found) return std::nullopt;
            found = g;
        }
    return found;
}

void WriteNotAStore(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "SQLite format 3" << std::string(4000, '\x7f');
}

class SharedStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseHeadlessEnvironment(); }

    // Starts both games at once and waits for both; their summaries, checked for sanity.
    std::vector<PrintedGame> RunTogether(const std::vector<std::vector<std::string>>& games) {
        std::vector<std::unique_ptr<ChildProcess>> children;
        for (const auto& args : games) children.push_back(std::make_unique<ChildProcess>(VarrowProgram(), args));
        std::vector<PrintedGame> summaries;
        const auto deadline = ChildProcess::Clock::now() + std::chrono::seconds(300);
        for (auto& child : children) {
            const ChildProcess::End end = child->Wait(deadline);
            EXPECT_TRUE(end.exited && end.exitCode == 0) << Describe(end) << "\n" << child->Stderr();
            EXPECT_EQ(SanitizerReport(child->Stderr()), "") << child->Stderr();
            const auto summary = OnlySummary(child->Stdout());
            EXPECT_TRUE(summary) << child->Stdout() << child->Stderr();
            if (summary) summaries.push_back(*summary);
        }
        return summaries;
    }

    // The balance a fresh store starts from and what the given game adds to it beyond its
    // printed payout (achievement rewards), measured on a store of its own.
    float StartingCoins(const ScratchDir& dir) {
        const std::string store = dir / "alone.sqlite";
        const Finished alone = RunVarrow(GameArgs(1, 2, store));
        const auto summary = OnlySummary(alone.out);
        EXPECT_TRUE(summary) << alone.out << alone.err;
        return std::stof(Stored(store)["coins"]) - static_cast<float>(summary ? summary->coins : 0);
    }

    void ExpectBothGames(const std::string& store, const std::vector<PrintedGame>& games, float startingCoins) {
        auto values = Stored(store);
        float paid = 0;
        for (const PrintedGame& g : games) {
            paid += static_cast<float>(g.coins);
            const std::string n = std::to_string(g.level);
            EXPECT_EQ(values["Status_" + n], g.won ? "true" : "false") << "Status_" << n;
            EXPECT_EQ(values["Stars_" + n], std::to_string(g.stars)) << "Stars_" << n;
            EXPECT_TRUE(values.count("Level_" + n)) << "Level_" << n;
        }
        ASSERT_TRUE(values.count("coins"));
        EXPECT_EQ(std::stof(values["coins"]), startingCoins + paid) << "both games' payouts are in the balance";
    }
};

TEST_F(SharedStoreTest, TwoGamesAtOnceKeepBothGamesCoinsAndResults) {
    ScratchDir dir;
    const float start = StartingCoins(dir);
    for (int trial = 0; trial < 3; ++trial) {
        const std::string store = dir / ("together-" + std::to_string(trial) + ".sqlite");
        const auto games = RunTogether({GameArgs(1, 2, store), GameArgs(2, 3 + trial, store)});
        ASSERT_EQ(games.size(), 2u);
        ExpectBothGames(store, games, start);
        if (HasFailure()) return;
    }
}

// Both games find the store damaged at the same moment: exactly one moves it aside, the other
// opens the fresh store the first made, and both games are in it.
TEST_F(SharedStoreTest, TwoGamesStartingOnADamagedStoreMoveItAsideOnce) {
    ScratchDir dir;
    const float start = StartingCoins(dir);
    for (int trial = 0; trial < 3; ++trial) {
        const fs::path folder = dir.Path() / ("trial-" + std::to_string(trial));
        fs::create_directories(folder);
        const std::string store = (folder / "game.sqlite").string();
        WriteNotAStore(store);
        const std::string damaged = Bytes(store);
        const auto games = RunTogether({GameArgs(1, 2, store), GameArgs(2, 3 + trial, store)});
        ASSERT_EQ(games.size(), 2u);
        EXPECT_TRUE(Bytes(store + ".corrupt-1") == damaged) << "the damaged file is kept as it was";
        EXPECT_FALSE(fs::exists(store + ".corrupt-2")) << "the fresh store was moved aside too";
        ExpectBothGames(store, games, start);
        if (HasFailure()) return;
    }
}

// A full disk at start: the store is kept byte for byte, the game plays on and says that
// nothing will be saved; with space back, the progress is all there.
TEST_F(SharedStoreTest, AFullDiskAtStartKeepsTheStore) {
    ScratchDir dir;
    prefs_test::SmallFilesystem small(dir.Path() / "small", "size=1m");
    if (!small.Mounted()) GTEST_SKIP() << small.WhyNot();
    const std::string store = (dir.Path() / "small" / "store.sqlite").string();
    const Finished first = RunVarrow(GameArgs(1, 2, store));
    ASSERT_TRUE(OnlySummary(first.out)) << first.out << first.err;
    const auto before = Stored(store);
    ASSERT_EQ(before.at("Status_1"), "true");
    const std::string bytes = Bytes(store);

    small.Fill();
    const Finished full = RunVarrow(GameArgs(2, 3, store));
    EXPECT_EQ(SanitizerReport(full.err), "") << full.err;
    EXPECT_TRUE(OnlySummary(full.out)) << full.out << full.err;
    EXPECT_NE(full.err.find("nothing will be saved"), std::string::npos) << full.err;
    EXPECT_TRUE(Bytes(store) == bytes) << "the store changed";
    EXPECT_FALSE(fs::exists(store + ".corrupt-1"));

    small.Free();
    EXPECT_EQ(Stored(store), before);
}

// --print-prefs reads only: no store, a folder, a damaged file and a healthy store are each left
// exactly as they were; what cannot be printed is one line and exit 1.
TEST_F(SharedStoreTest, PrintPrefsNeverCreatesMovesOrChangesAnything) {
    ScratchDir dir;
    const std::string healthy = dir / "healthy.sqlite";
    ASSERT_TRUE(OnlySummary(RunVarrow(GameArgs(1, 2, healthy)).out));
    fs::create_directories(dir.Path() / "folder" / "inside");
    WriteNotAStore(dir / "damaged.sqlite");

    const struct {
        std::string path;
        int exitCode;
        std::string says;
    } cases[] = {
        {dir / "absent.sqlite", 1, "no store"},
        {dir / "folder", 1, "not a store file"},
        {dir / "damaged.sqlite", 1, "damaged.sqlite"},
        {healthy, 0, ""},
    };
    for (const auto& c : cases) {
        const auto before = Listing(dir.Path());
        const Finished run = RunVarrow({"--headless", "--print-prefs", "--prefs", c.path}, 60);
        EXPECT_TRUE(run.end.exited && run.end.exitCode == c.exitCode) << c.path << ": " << Describe(run.end);
        EXPECT_EQ(Listing(dir.Path()), before) << c.path;
        if (c.exitCode != 0) {
            EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_NE(run.out.find("Status_1\tstring\ttrue"), std::string::npos) << run.out;
        }
    }
}

}  // namespace
}  // namespace hardening
