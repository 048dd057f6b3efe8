// The tour plays six games and walks through the continue offer. Run with no store named (the
// default headless run), it must leave the player's own store as it was: the progress and the
// game the player had in play. Nothing of the tour's stays in the temporary folder, also when a
// signal stops it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

class TourStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessEnvironment();
        fs::create_directories(dir.Path() / "data");
        fs::create_directories(dir.Path() / "tmp");
        Keep("XDG_DATA_HOME", dir / "data");
        Keep("TMPDIR", dir / "tmp");
        // The player's store: some progress and a classic game in play (the run ends mid-game,
        // and says so).
        const Finished r = RunVarrow({"--headless", "--autoplay", "--mode", "classic", "--seed", "2", "--frames", "200"});
        ASSERT_TRUE(r.end.exited && r.end.exitCode == 1) << Describe(r.end) << r.err;
        ASSERT_NE(r.err.find("the classic game was cut short by --frames 200"), std::string::npos) << r.err;
        before = Stored();
        ASSERT_NE(before.find("gameInPlay\t"), std::string::npos) << before;
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
    }
    void Keep(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? old : "");
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // The player's store as --print-prefs prints it.
    std::string Stored() const {
        const Finished r = RunVarrow({"--print-prefs"});
        EXPECT_TRUE(r.end.exited && r.end.exitCode == 0) << Describe(r.end) << r.err;
        return r.out;
    }
    bool TemporaryFolderEmpty() const { return fs::is_empty(dir.Path() / "tmp"); }

    ScratchDir dir;
    std::vector<std::pair<std::string, std::string>> saved;
    std::string before;
};

TEST_F(TourStoreTest, ATourWithNoStoreNamedLeavesThePlayersStoreAsItWas) {
    const Finished tour = RunVarrow({"--headless", "--seed", "3", "--shots", dir / "shots"}, 600);
    ASSERT_TRUE(tour.end.exited) << Describe(tour.end);
    EXPECT_EQ(tour.end.exitCode, 0) << tour.err;
    EXPECT_NE(tour.out.find("tour: every screen visited"), std::string::npos) << tour.out;
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(TourStoreTest, ATourStoppedBySignalSaysThePlayersStoreWasNotTouched) {
    ChildProcess child(VarrowProgram(), {"--headless", "--tour", "--seed", "3", "--shots", dir / "shots"});
    ASSERT_TRUE(child.WaitForLine("game: ", ChildProcess::Clock::now() + std::chrono::seconds(300))) << child.Stderr();
    child.Signal(SIGTERM);
    const ChildProcess::End end = child.Wait(ChildProcess::Clock::now() + std::chrono::seconds(60));
    ASSERT_TRUE(end.exited) << Describe(end);
    EXPECT_EQ(end.exitCode, 128 + SIGTERM);
    EXPECT_NE(child.Stderr().find("stopped by SIGTERM; the tour played on a store of its own, now removed: the player's store was not touched"),
              std::string::npos)
        << child.Stderr();
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(TemporaryFolderEmpty());
}

}  // namespace
}  // namespace hardening
