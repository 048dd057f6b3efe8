// A whole daily game through the real loop: its first finished game is the date's record, kept
// by the game's end batch; a replay and an earlier date's game record nothing, and no level's
// keys are touched.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/backend/headless/HeadlessClipboard.h"
#include "game/config/Config.h"
#include "game/config/DailyRecord.h"
#include "game/config/DailyRecords.h"
#include "game/config/StoreKeys.h"
#include "game/popup/DailyShareButton.h"
#include "game/popup/ResultText.h"
#include "kit/popup/PopupController.h"
#include "tests/e2e/E2eFixture.h"

namespace {

using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::DailyDate;
using com::tarnwick::varrow::config::DailyRecord;
using com::tarnwick::varrow::config::DailyRecords;
using com::tarnwick::varrow::popup::DailyShareButton;
using com::tarnwick::varrow::popup::ResultText;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::varrow::config::StoreKeys;

// Fixes the calendar day, starts a daily game for a chosen date and lets the automatic player
// finish it. The tests then compare three things: the entry added to games, the keys in prefs, and
// the end popup.
class E2eDaily : public varrow_e2e::E2eTest {
protected:
    // The game's clock at noon of the given local day.
    void SetToday(int year, int month, int day) {
        Eng();
        std::tm tm{};
        // std::tm counts years from 1900 and months from 0, so 5 January 2027 is stored as 127, 0,
        // 5.
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = 12;
        // Leaves it to mktime to work out whether daylight saving applies. Noon is also far enough
        // from midnight that an hour's shift cannot change the date.
        tm.tm_isdst = -1;
        const auto at = std::chrono::system_clock::from_time_t(std::mktime(&tm));
        // Captured by value, as the local is gone when the clock is read. The time it gives stands
        // still, so the day cannot change during a long game.
        Config::SetClock([at] { return at; });
    }
    void StartDaily(const std::string& date) {
        app::GamePlan plan;
        plan.daily = date;
        // StartGame returns an error text; an empty one means the game was accepted.
        ASSERT_EQ(app::StartGame(Eng(), plan), "");
        Tick();
        ASSERT_EQ(Eng().ActiveScene(), "GameplayScene");
    }
};

TEST_F(E2eDaily, TheFirstFinishedGameIsTheRecordAndAReplayChangesNothing) {
    SetToday(2027, 1, 5);
    // Read with the same fallback as the later check, so a key that was never set compares equal
    // too.
    const int lastLevel = prefs().GetInt("LastLevel", 1);
    StartDaily("2027-01-05");
    AddPlayer();
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 120));
    EXPECT_EQ(games[0].mode, "daily");
    EXPECT_EQ(games[0].date, "2027-01-05");
    EXPECT_TRUE(games[0].record);
    // The space after the date makes sure the field ends there.
    EXPECT_NE(games[0].Line().find("mode=daily date=2027-01-05 "), std::string::npos) << games[0].Line();
    const std::string key = StoreKeys::Daily("2027-01-05");
    const std::string record = prefs().GetString(key);
    ASSERT_FALSE(record.empty());
    // The record begins with the star count and a semicolon, "3;" for three stars.
    EXPECT_EQ(record.substr(0, 2), std::to_string(games[0].stars) + ";");
    // Nothing of a level: level 0 has no keys and the last level stays.
    for (const char* k : {"Level_0", "Stars_0", "Status_0", "BestTime_0"}) EXPECT_FALSE(prefs().HasKey(k)) << k;
    EXPECT_EQ(prefs().GetInt("LastLevel", 1), lastLevel);
    EXPECT_FALSE(prefs().HasKey("gameInPlay"));

    // Share copies the record's line.
    ASSERT_TRUE(WaitForPopup("WonPopup", 3));
    engine::HeadlessClipboard clipboard;
    Eng().SetClipboard(&clipboard);
    TapButton("WonPopup", "Share");
    // The expected line is built from the stored record, so it shows that Share and the store
    // agree.
    const auto r = DailyRecord::Decode(record);
    ASSERT_TRUE(r);
    std::string stars;
    // Two stars give two filled and one hollow.
    for (int i = 0; i < 3; ++i) stars += i < r->stars ? "\u2B50" : "\u2606";
    EXPECT_EQ(clipboard.lastText, "Varrow 2027-01-05 " + stars + " " + ResultText::Clock(r->timeTaken) + " \u00B7 " +
                                      std::to_string(r->misses) + " misses");
    // The fraction of a second is not shown: 72.4 seconds reads 1:12. The next two lines cover the
    // singular "miss" and a result whose third field is false, which shows three hollow stars
    // although its count is 3.
    EXPECT_EQ(DailyShareButton::Line("2027-01-05", {3, 72.4f, true, 0}), "Varrow 2027-01-05 \u2B50\u2B50\u2B50 1:12 \u00B7 0 misses");
    EXPECT_EQ(DailyShareButton::Line("2027-01-05", {2, 61, true, 1}), "Varrow 2027-01-05 \u2B50\u2B50\u2606 1:01 \u00B7 1 miss");
    EXPECT_EQ(DailyShareButton::Line("2027-01-05", {3, 180, false, 7}), "Varrow 2027-01-05 \u2606\u2606\u2606 3:00 \u00B7 7 misses");
    TapButton("WonPopup", "Replay");
    // The player added above goes on playing, so the replay finishes by itself and adds a second
    // entry.
    ASSERT_TRUE(RunUntil([&] { return games.size() == 2; }, 120));
    EXPECT_EQ(games[1].date, "2027-01-05");
    EXPECT_FALSE(games[1].record);
    EXPECT_EQ(prefs().GetString(key), record);
    // Two finished games on one date still count as a streak of one day.
    EXPECT_EQ(DailyRecords(prefs()).Streak(DailyDate{2027, 1, 5}), 1);
    Eng().SetClipboard(nullptr);
}

// A level's end popup has no share button.
TEST_F(E2eDaily, OnlyADailyGameOffersShare) {
    StartGame("level", 1);
    AddPlayer();
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 60));
    ASSERT_TRUE(WaitForPopup("WonPopup", 3));
    const auto shares =
        PopupController::Existing()->GetPopup("WonPopup")->sceneObject().GetComponentsInChildren<DailyShareButton>(true);
    // The button is part of the popup in a level too; it is hidden, not absent, so the search has
    // to include inactive objects.
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_FALSE(shares[0]->sceneObject().ActiveInHierarchy());
}

TEST_F(E2eDaily, AnEarlierDayPlaysButRecordsNothing) {
    SetToday(2027, 1, 5);
    // The day before the clock's today: the game can be played to its end, but neither a key nor a
    // date may appear.
    StartDaily("2027-01-04");
    AddPlayer();
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 120));
    EXPECT_FALSE(games[0].record);
    EXPECT_FALSE(prefs().HasKey(StoreKeys::Daily("2027-01-04")));
    EXPECT_TRUE(DailyRecords(prefs()).Dates().empty());
}

}  // namespace
