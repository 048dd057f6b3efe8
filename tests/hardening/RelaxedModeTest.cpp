// The relaxed mode from the command line: `varrow --headless --autoplay --mode relaxed` plays one
// game at the player's pace (with misses and the free hint) to its win and prints its summary;
// a relaxed game left in play is continued by --resume as any other.
#include <gtest/gtest.h>

#include <string>

#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"

namespace hardening {
namespace {

class RelaxedModeTest : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessEnvironment(); }
    std::optional<PrintedGame> Summary(const Finished& run) const {
        for (const std::string& line : Lines(run.out))
            if (auto game = PrintedGame::Parse(line)) return game;
        return std::nullopt;
    }
    ScratchDir dir;
};

TEST_F(RelaxedModeTest, AnAutoplayedRelaxedGameIsWonWithMissesAndHintsAndPaysFifty) {
    const Finished run = RunVarrow({"--headless", "--autoplay", "--mode", "relaxed", "--miss-rate", "0.4", "--hints",
                                    "--seed", "11", "--prefs", dir / "store.db"});
    ASSERT_TRUE(run.end.exited && run.end.exitCode == 0) << run.err;
    EXPECT_EQ(SanitizerReport(run.err), "");
    const auto game = Summary(run);
    ASSERT_TRUE(game) << run.out;
    EXPECT_EQ(game->mode, "relaxed");
    EXPECT_TRUE(game->won) << "misses never lose a relaxed game";
    EXPECT_EQ(game->coins, 50);
    EXPECT_EQ(game->stars, 0);
    EXPECT_GT(game->finds, 0);
    EXPECT_TRUE(game->saved);
    const Finished prefs = RunVarrow({"--print-prefs", "--prefs", dir / "store.db"});
    EXPECT_NE(prefs.out.find("Mode_RelaxedMode"), std::string::npos) << prefs.out;
    EXPECT_EQ(prefs.out.find("_PlayerStatus"), std::string::npos) << "a relaxed game feeds no achievement";
    EXPECT_EQ(prefs.out.find("gameInPlay"), std::string::npos) << "the finished game is no longer in play";
}

TEST_F(RelaxedModeTest, ARelaxedGameLeftInPlayIsContinuedToItsEnd) {
    // Stopped after a few seconds of play: the game in play is kept in the store, and the run
    // says it was cut short.
    const Finished first = RunVarrow({"--headless", "--autoplay", "--mode", "relaxed", "--seed", "5", "--frames", "400",
                                      "--prefs", dir / "store.db"});
    ASSERT_TRUE(first.end.exited && first.end.exitCode == 1) << first.err;
    ASSERT_NE(first.err.find("the relaxed game was cut short by --frames 400"), std::string::npos) << first.err;
    const Finished prefs = RunVarrow({"--print-prefs", "--prefs", dir / "store.db"});
    ASSERT_NE(prefs.out.find("gameInPlay"), std::string::npos) << prefs.out;
    EXPECT_NE(prefs.out.find(";mode 4;"), std::string::npos) << prefs.out;
    const Finished second = RunVarrow({"--headless", "--autoplay", "--resume", "--prefs", dir / "store.db"});
    ASSERT_TRUE(second.end.exited && second.end.exitCode == 0) << second.err;
    EXPECT_NE(second.out.find("resume: relaxed,"), std::string::npos) << second.out;
    const auto game = Summary(second);
    ASSERT_TRUE(game) << second.out;
    EXPECT_EQ(game->mode, "relaxed");
    EXPECT_TRUE(game->won);
    EXPECT_NE(second.out.find(" resumed=yes"), std::string::npos) << second.out;
}

}  // namespace
}  // namespace hardening
