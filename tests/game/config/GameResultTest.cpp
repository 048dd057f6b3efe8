// A finished game's result as the store's pending record keeps it: every mode of this build reads
// back bit for bit (a result kept for later must be written later, whichever mode it was), and a
// mode value this build does not know is refused.
#include <gtest/gtest.h>

#include <string>

#include "game/config/GameResult.h"

namespace {

namespace vc = com::tarnwick::varrow::config;
using vc::GameMode;

class GameResultModes : public ::testing::TestWithParam<GameMode> {};

TEST_P(GameResultModes, ReadsBackBitForBit) {
    vc::GameResult r;
    r.id = "00ff00ff00ff00ff";
    r.mode = GetParam();
    r.level = GetParam() == GameMode::LevelMode ? 3 : 0;
    r.timeRemaining = 41.25f;
    r.timeTaken = 41.25f;
    r.stars = GetParam() == GameMode::LevelMode ? 2 : -1;
    r.finds = 17;
    r.won = true;
    r.payout = GetParam() == GameMode::RelaxedMode ? 50 : 350;
    r.seed = 123456789u;
    std::string why;
    const auto back = vc::GameResult::Decode(r.Encode(), why);
    ASSERT_TRUE(back) << why << "\n" << r.Encode();
    EXPECT_EQ(back->Encode(), r.Encode());
    EXPECT_EQ(back->mode, r.mode);
    EXPECT_EQ(back->payout, r.payout);
}

INSTANTIATE_TEST_SUITE_P(Modes, GameResultModes,
                         ::testing::Values(GameMode::LevelMode, GameMode::ClassicMode, GameMode::TimedMode, GameMode::RelaxedMode),
                         [](const ::testing::TestParamInfo<GameMode>& i) { return vc::GameModeName(i.param); });

TEST(GameResult, AModeThisBuildDoesNotKnowIsRefused) {
    vc::GameResult r;
    r.id = "00ff00ff00ff00ff";
    r.mode = GameMode::ClassicMode;
    for (const char* mode : {"3", "5", "-1"}) {
        std::string text = r.Encode();
        // The mode is the third field.
        const size_t a = text.find(';', text.find(';') + 1) + 1;
        text.replace(a, text.find(';', a) - a, mode);
        std::string why;
        EXPECT_FALSE(vc::GameResult::Decode(text, why)) << text;
        EXPECT_FALSE(why.empty());
    }
}

TEST(GameResult, ARelaxedGameDescribesItself) {
    vc::GameResult r;
    r.mode = GameMode::RelaxedMode;
    r.won = true;
    r.finds = 12;
    r.payout = 50;
    EXPECT_EQ(r.Describe(), "a relaxed game won, 12 finds, 50 coins");
}

}  // namespace
