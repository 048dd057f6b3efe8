// Date-times outside the clock's span (a hand-edited or foreign store) read as no date-time, so
// the coin gift's moment falls back to the present instead of overflowing the clock.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "game/config/Config.h"
#include "game/config/Constants.h"
#include "tests/game/config/GameDataFixture.h"

namespace {

using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::Constants;

TEST(ConfigDateRangeTest, MomentsTheClockCannotHoldDoNotParse) {
    for (const char* text : {"9999-12-31 23:59:59 -2359", "9999-12-31 23:59:59", "2263-01-01 00:00:00 +0000",
                             "1600-01-01 00:00:00 +0000", "0000-01-01 00:00:00 +0000"})
        EXPECT_FALSE(Config::ParseDateTime(text)) << text;
    for (const char* text : {"2262-04-10 00:00:00 +0000", "1678-01-01 00:00:00 +0000", "2025-03-01 14:05:09 +0100"})
        EXPECT_TRUE(Config::ParseDateTime(text)) << text;
}

class ConfigDateRangeStoreTest : public varrow_test::GameDataTest {};

TEST_F(ConfigDateRangeStoreTest, AFarFutureGiftMomentReadsAsNow) {
    prefs().SetString(Constants::MONEY_REWARD_AD_TITLE, "9999-12-31 23:59:59 -2359");
    engine::Log::Capture log;
    const std::string moment = Config::Instance()->GetMoneyRewardAdDateTime();
    EXPECT_TRUE(Config::ParseDateTime(moment)) << moment;
    EXPECT_TRUE(log.Contains("not a date-time", engine::LogLevel::Warning));
}

}  // namespace
