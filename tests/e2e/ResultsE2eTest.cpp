// The end and start popups show the game's result and the player's best, kept under their own
// keys beside the results the game always stored.
#include <string>
#include <utility>
#include <vector>

#include "E2eFixture.h"
#include "engine/ui/Text.h"
#include "game/popup/GameLostPopupScript.h"
#include "game/popup/GameWonPopupScript.h"
#include "game/popup/ResultText.h"
#include "game/popup/StartGamePopupScript.h"
#include "tests/engine/SyncCounter.h"

namespace varrow_e2e {
namespace {

using com::tarnwick::varrow::popup::GameLostPopupScript;
using com::tarnwick::varrow::popup::GameWonPopupScript;
using com::tarnwick::varrow::popup::ResultText;
using com::tarnwick::varrow::popup::StartGamePopupScript;

using E2eResults = E2eTest;

TEST_F(E2eResults, AWonLevelShowsItsTimeAndBestAndTheNextStartShowsTheBest) {
    StartGame("level", 1);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    auto* start = PopupController::Existing()->GetPopup("StartGamePopup")->sceneObject().GetComponent<StartGamePopupScript>();
    EXPECT_EQ(start->bestText->text, "");  // never won
    AddPlayer();
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 60));
    ASSERT_TRUE(games[0].won);
    ASSERT_TRUE(WaitForPopup("WonPopup", 2));
    const float taken = Game()->gameInfo->gameTime - games[0].clock;
    EXPECT_FLOAT_EQ(StoredFloat("BestTime_1"), taken);
    auto* won = PopupController::Existing()->GetPopup("WonPopup")->sceneObject().GetComponent<GameWonPopupScript>();
    // In the stars' terms: the time left on the clock, and the best as the time that was left.
    const std::string left = ResultText::Clock(games[0].clock);
    EXPECT_EQ(won->resultText->text, "Time left " + left + "   Best " + left);
    EXPECT_TRUE(won->newBestMark->ActiveInHierarchy());
    // The level's own result is stored as it always was.
    EXPECT_EQ(prefs().GetString("Level_1"), Config::FloatText(games[0].clock) + ";" + std::to_string(games[0].stars));

    // A best stored before that this game did not beat stays, and the popup says so.
    prefs().SetFloat("BestTime_1", 0.01f);
    player->hold = true;  // the start popup stays up to be read
    TapButton("WonPopup", "Replay");
    ASSERT_TRUE(RunUntil([&] { return OpenPopup() == "StartGamePopup"; }, 5));
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    start = PopupController::Existing()->GetPopup("StartGamePopup")->sceneObject().GetComponent<StartGamePopupScript>();
    EXPECT_EQ(start->bestText->text, "Best 1:59 left");  // 0.01 s taken of 120
    player->hold = false;
    ASSERT_TRUE(RunUntil([&] { return games.size() == 2; }, 60));
    ASSERT_TRUE(WaitForPopup("WonPopup", 2));
    won = PopupController::Existing()->GetPopup("WonPopup")->sceneObject().GetComponent<GameWonPopupScript>();
    EXPECT_NE(won->resultText->text.find("Best 1:59"), std::string::npos) << won->resultText->text;
    EXPECT_FALSE(won->newBestMark->ActiveInHierarchy());
    EXPECT_EQ(StoredFloat("BestTime_1"), 0.01f);
}

// A won game's result is one commit synced to the disk, so a power cut after the won popup keeps
// it; the saves of the game in play along the way are not synced one by one.
TEST_F(E2eResults, AWonGamesEndIsSyncedToTheDisk) {
    prefs_test::SyncCounter counter;  // before the store is opened
    StartGame("level", 1);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    const int beforePlay = prefs_test::SyncCounter::Syncs();
    int beforeEnd = -1;
    AddPlayer();
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 60, [&] {
        if (Game() && !Game()->isGameWon && Game()->clickedCorrectObjectCount > 0) beforeEnd = prefs_test::SyncCounter::Syncs();
    }));
    ASSERT_TRUE(games[0].won);
    EXPECT_EQ(prefs().GetString("Status_1"), "true");
    EXPECT_EQ(beforeEnd, beforePlay) << "a save in play was synced";
    EXPECT_GE(prefs_test::SyncCounter::Syncs() - beforeEnd, 1) << "the game's end was not synced";
    touches.reset();
    eng.reset();  // the store closes while its file system is still counting
}

TEST_F(E2eResults, ATimedGameLostByTimeShowsItsFindsAndTheBest) {
    prefs().SetInt("BestFinds_TimedMode", 1000);
    StartGame("timed");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    AddPlayer().missRate = 0.6f;
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 120));
    ASSERT_FALSE(games[0].won);
    ASSERT_TRUE(WaitForPopup("LostPopup", 2));
    auto* lost = PopupController::Existing()->GetPopup("LostPopup")->sceneObject().GetComponent<GameLostPopupScript>();
    EXPECT_EQ(lost->resultText->text,
              "Finds " + std::to_string(games[0].finds) + "   Misses " + std::to_string(Game()->misses) + "   Best 1000");
    EXPECT_GT(Game()->misses, 0);
    EXPECT_EQ(prefs().GetInt("BestFinds_TimedMode"), 1000);
}

// A timed game that sets the best says so instead of repeating its finds as the best, so the
// line fits the card.
TEST_F(E2eResults, ATimedGameThatSetsTheBestSaysSoOnce) {
    StartGame("timed");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    AddPlayer().missRate = 0.3f;
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 120));
    ASSERT_FALSE(games[0].won);
    ASSERT_GT(games[0].finds, 0);
    ASSERT_TRUE(WaitForPopup("LostPopup", 2));
    auto* lost = PopupController::Existing()->GetPopup("LostPopup")->sceneObject().GetComponent<GameLostPopupScript>();
    EXPECT_EQ(lost->resultText->text, "Finds " + std::to_string(games[0].finds) + "   Misses " + std::to_string(Game()->misses) +
                                          "   New best!");
}

// The won popup names the star a level missed and by how much, rounded up to whole seconds;
// level 1's stars need 0:10, 0:40 and 1:10 left.
TEST_F(E2eResults, AWonLevelSaysWhichStarItMissedAndByHowMuch) {
    struct Case {
        float left;  // on the clock at the last find
        int stars;
        const char* missed;
    };
    for (const Case c : {Case{65.5f, 2, "Star 3 missed by 0:05"}, Case{39.9f, 1, "Star 2 missed by 0:01"},
                         Case{5.0f, 0, "Star 1 missed by 0:05"}, Case{80.0f, 3, ""}}) {
        SCOPED_TRACE(c.missed);
        StartGame("level", 1);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
        AddPlayer();
        // The clock held at c.left from the find before the last one, so the last one is made at it.
        ASSERT_TRUE(RunUntil([&] { return OpenPopup() == "WonPopup"; }, 60, [&] {
            if (Game() && Game()->clickedCorrectObjectCount >= 3 && !Game()->isGameWon) Clock().timeRemaining = c.left;
        }));
        ASSERT_TRUE(WaitForPopup("WonPopup", 2));
        auto* won = PopupController::Existing()->GetPopup("WonPopup")->sceneObject().GetComponent<GameWonPopupScript>();
        EXPECT_EQ(Game()->starsEarned, c.stars);
        EXPECT_EQ(won->missedStarText->text, c.missed);
        EXPECT_TRUE(won->levelResult->ActiveInHierarchy());
        EXPECT_FALSE(won->freeResult->ActiveInHierarchy());
        touches.reset();
        eng.reset();
        games.clear();
    }
}

// A classic win has its own layout: time, finds, misses and best in rows, no star bands, and
// the coins paid with what they are.
TEST_F(E2eResults, AClassicWinShowsTimeFindsMissesAndBestInRows) {
    StartGame("classic");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    AddPlayer().missRate = 0.2f;
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 120));
    ASSERT_TRUE(games[0].won);
    ASSERT_TRUE(WaitForPopup("WonPopup", 2));
    auto* won = PopupController::Existing()->GetPopup("WonPopup")->sceneObject().GetComponent<GameWonPopupScript>();
    EXPECT_FALSE(won->levelResult->ActiveInHierarchy());
    EXPECT_TRUE(won->freeResult->ActiveInHierarchy());
    for (auto* star : won->stars) EXPECT_FALSE(star->ActiveInHierarchy());
    for (auto* star : won->emptyStars) EXPECT_FALSE(star->ActiveInHierarchy());
    EXPECT_GT(Game()->misses, 0);
    const std::vector<std::pair<std::string, std::string>> rows{
        {"Time", ResultText::Clock(games[0].clock)},
        {"Finds", std::to_string(games[0].finds)},
        {"Misses", std::to_string(Game()->misses)},
        {"Best", ResultText::Clock(games[0].clock)},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(won->rowLabels[i]->sceneObject().ActiveInHierarchy());
        EXPECT_EQ(won->rowLabels[i]->text, rows[i].first);
        EXPECT_EQ(won->rowValues[i]->text, rows[i].second);
    }
    EXPECT_EQ(won->coinsWon->text, std::to_string(games[0].coins));  // digits; the "+" beside it
    EXPECT_FALSE(won->nextLevelButton->ActiveInHierarchy());
}

// A relaxed win in the same layout, with its own rows: the time it took and the finds; no
// misses (they cost nothing), no best (it is no race), no stars, and its fixed 50 coins.
TEST_F(E2eResults, ARelaxedWinShowsOnlyItsTimeAndFindsInRows) {
    StartGame("relaxed");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    AddPlayer().missRate = 0.2f;
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 600));
    ASSERT_TRUE(games[0].won);
    ASSERT_TRUE(WaitForPopup("WonPopup", 2));
    auto* won = PopupController::Existing()->GetPopup("WonPopup")->sceneObject().GetComponent<GameWonPopupScript>();
    EXPECT_FALSE(won->levelResult->ActiveInHierarchy());
    EXPECT_TRUE(won->freeResult->ActiveInHierarchy());
    for (auto* star : won->stars) EXPECT_FALSE(star->ActiveInHierarchy());
    const std::vector<std::pair<std::string, std::string>> rows{
        {"Time", ResultText::Clock(games[0].clock)},
        {"Finds", std::to_string(games[0].finds)},
    };
    for (size_t i = 0; i < won->rowLabels.size(); ++i) {
        const bool shown = i < rows.size();
        EXPECT_EQ(won->rowLabels[i]->sceneObject().ActiveInHierarchy(), shown) << "row " << i;
        if (!shown) continue;
        EXPECT_EQ(won->rowLabels[i]->text, rows[i].first);
        EXPECT_EQ(won->rowValues[i]->text, rows[i].second);
    }
    EXPECT_EQ(won->coinsWon->text, "50");
}

}  // namespace
}  // namespace varrow_e2e
