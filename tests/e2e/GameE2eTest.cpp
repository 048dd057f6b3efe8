// Whole games, from the direct start to the stored result, with the built-in player and scripted
// touches on the real input path.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "E2eFixture.h"

namespace varrow_e2e {
namespace {

using com::tarnwick::varrow::config::GameMode;

// The stars a level with these star times gives for the time left.
int StarsFor(float left, std::array<int, 3> starTimes) {
    // A time equal to a threshold earns its star. With {15, 50, 85}, 60 left reaches 15 and 50 and
    // gives 2; the order of the thresholds does not matter.
    int n = 0;
    for (int t : starTimes)
        if (left >= static_cast<float>(t)) ++n;
    return n;
}

// The coins a classic or timed win pays for clock value t, written out from the payout rule.
int PayoutFor(float t) {
    // The two ends are clamped, so the line between them is used only for values above 60 and
    // below 300.
    if (t >= 300.0f) return 100;
    if (t <= 60.0f) return 350;
    const float lerp = (t - 60.0f) / 240.0f;
    // The cast drops the fraction. For t = 100 the way is 40 / 240, so 350 - 41.67 = 308.33 pays
    // 308.
    return static_cast<int>(350.0f + (100.0f - 350.0f) * lerp);
}

// Adds up copies, not kinds: two of one kind and three of another make 5.
int CopiesToFind(const com::tarnwick::varrow::config::IdCountMap& counts) {
    int n = 0;
    for (const auto& [id, count] : counts) n += count;
    return n;
}

using E2eGame = E2eTest;

TEST_F(E2eGame, ALevelWonStoresStarsStatusLastLevelCoinsAndAchievements) {
    StartGame("level", 2);
    const float startCoins = Coins();
    EXPECT_EQ(startCoins, 100.0f);  // the settings' default balance
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    // Nothing here taps Play; the built-in player gets past the start popup itself. afterWin names
    // the button it presses on the won popup.
    AddPlayer().afterWin = "menu";
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 60)) << "level 2 did not end";

    const app::GameSummary g = games[0];
    EXPECT_EQ(g.mode, "level");
    EXPECT_EQ(g.level, 2);
    ASSERT_TRUE(g.won);
    EXPECT_EQ(g.finds, 5);  // banana x2, fish x3
    const std::string level = prefs().GetString("Level_2");
    // A level result is stored as time left, a semicolon and the stars, so the part before the
    // semicolon is the clock.
    const float left = std::stof(Before(level));
    EXPECT_FLOAT_EQ(left, g.clock);
    EXPECT_GT(left, 0.0f);
    // These are level 2's star times, written out here so that the expected stars do not come from
    // the code under test.
    const int stars = StarsFor(left, {15, 50, 85});
    EXPECT_EQ(g.stars, stars);
    EXPECT_EQ(level, Config::FloatText(left) + ";" + std::to_string(stars));
    EXPECT_EQ(prefs().GetString("Stars_2"), std::to_string(stars));
    EXPECT_EQ(prefs().GetString("Status_2"), "true");
    EXPECT_EQ(prefs().GetInt("LastLevel"), 2);
    EXPECT_EQ(prefs().GetInt("version"), 1);
    // A won level pays a flat 350, whatever the clock says.
    EXPECT_EQ(StoredFloat("coins"), startCoins + 350.0f);
    // Winning level 2 must not mark level 1, which was not played.
    EXPECT_FALSE(prefs().HasKey("Status_1"));
    EXPECT_FALSE(prefs().HasKey("Mode_ClassicMode"));
    EXPECT_FALSE(prefs().HasKey("Mode_TimedMode"));

    // Level group and general group; "time" is the time used.
    const float used = 145.0f - left;
    EXPECT_FLOAT_EQ(Running("First Steps", "gameWon"), 1.0f);
    EXPECT_FLOAT_EQ(Running("Sharp Eyes", "time"), used);
    EXPECT_FLOAT_EQ(Running("Unaided", "powerUp"), 0.0f);
    EXPECT_FLOAT_EQ(Running("Level Climber", "gameWon"), 1.0f);
    EXPECT_FLOAT_EQ(Running("Seeker", "corrObjectClick"), 5.0f);
    EXPECT_FLOAT_EQ(Running("Marathon", "time"), used);
    EXPECT_FLOAT_EQ(Running("Hundred Finds", "corrObjectClick"), 5.0f);
    EXPECT_FLOAT_EQ(Running("Winner", "gameWon"), 1.0f);
    EXPECT_FLOAT_EQ(Running("Power Player", "powerUp"), 0.0f);
    // NaN stands for an achievement with no running value, which differs from one evaluated to 0,
    // such as Unaided above.
    EXPECT_TRUE(std::isnan(Running("Classic Debut", "gameWon")));  // other modes untouched
    EXPECT_TRUE(std::isnan(Running("Beat the Clock", "corrObjectClick")));
    // Sharp Eyes is in the list below only if the win was quick, so a slow player stops here with
    // a clear message instead of at a mismatched list.
    ASSERT_LT(used, 45.0f) << "the player is expected to be quick";
    EXPECT_EQ(prefs().GetString("playerWonAchievements"), "First Steps,Sharp Eyes,Unaided");

    // The won popup's menu button leaves the game.
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "MenuScene"; }, 5));
    EXPECT_EQ(Game(), nullptr);
    EXPECT_EQ(games.size(), 1u);

    // All of it is in the file a restart reads.
    const auto live = prefs().All();
    const auto reopened = ReopenedStore();
    // Must be fatal, because the loop indexes both lists by the length of the live one.
    ASSERT_EQ(reopened.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(reopened[i].key, live[i].key);
        EXPECT_EQ(reopened[i].text, live[i].text) << live[i].key;
    }
}

TEST_F(E2eGame, TheWonPopupsNextButtonPlaysTheFollowingLevelInAFreshScene) {
    StartGame("level", 1);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    // A Ref rather than a raw pointer, because it reads as null once its object is destroyed, and
    // the check after the second game relies on that.
    const engine::Ref<GameManagerScript> first = Game();
    AddPlayer().afterWin = "next";
    ASSERT_TRUE(RunUntil([&] { return games.size() == 2; }, 60)) << "two levels were not played";
    EXPECT_EQ(first.Get(), nullptr);  // the first level's controller went with its scene
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(games[0].level, 1);
    EXPECT_EQ(games[1].level, 2);
    EXPECT_TRUE(games[0].won && games[1].won);
    EXPECT_EQ(Manager::Instance()->GameInfo->levelID, 2);
    EXPECT_EQ(prefs().GetString("Status_1"), "true");
    EXPECT_EQ(prefs().GetString("Status_2"), "true");
    EXPECT_EQ(prefs().GetInt("LastLevel"), 2);
    // The default 100 and two wins at 350 make 800.
    EXPECT_EQ(StoredFloat("coins"), 800.0f);
    // Four finds in level 1 and five in level 2; the running value carries over between games.
    EXPECT_FLOAT_EQ(Running("Seeker", "corrObjectClick"), 9.0f);
    EXPECT_FLOAT_EQ(Running("Level Climber", "gameWon"), 2.0f);
    EXPECT_FLOAT_EQ(Running("Winner", "gameWon"), 2.0f);
    // Won once and for good: the second win leaves the list alone.
    EXPECT_EQ(prefs().GetString("playerWonAchievements"), "First Steps,Sharp Eyes,Unaided");
}

TEST_F(E2eGame, ALevelLostByTimeIsContinuedAfterARewardedAdvertAndThenWon) {
    prefs().SetFloat("coins", 1000.0f);
    prefs().SetInt("firstPlayHintSeen", 1);  // the first game's hint would hold the clock
    StartGame("level", 1);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));

    // Eleven taps on objects of other kinds, each 10 seconds off the 120.
    const float before = Clock().timeRemaining;
    for (int miss = 0; miss < 11; ++miss) {
        const auto at = VisibleNonTarget();
        ASSERT_TRUE(at) << "no other kind on screen";
        touches->Tap(touches->NextFrame(), *at);
        Tick(6);
    }
    EXPECT_NEAR(Clock().timeRemaining, before - 110.0f - 66 * FRAME, 0.05f);
    EXPECT_EQ(Game()->clickedCorrectObjectCount, 0);

    // The rest runs out on the clock.
    ASSERT_TRUE(WaitForPopup("LostPopup", 15));
    EXPECT_FLOAT_EQ(Clock().timeRemaining, 0.0f);
    EXPECT_TRUE(Clock().isTimerFinished);
    EXPECT_FALSE(Game()->isGameWon);
    EXPECT_EQ(prefs().GetString("Level_1"), "0;0");
    EXPECT_EQ(prefs().GetString("Stars_1"), "0");
    EXPECT_EQ(prefs().GetString("Status_1"), "false");
    EXPECT_FALSE(prefs().HasKey("LastLevel"));  // level 1 is the read default: nothing to raise
    EXPECT_EQ(StoredFloat("coins"), 1000.0f);   // nothing paid, nothing spent
    EXPECT_FLOAT_EQ(Running("First Steps", "gameWon"), 0.0f);
    EXPECT_FLOAT_EQ(Running("Sharp Eyes", "time"), 120.0f);
    EXPECT_FLOAT_EQ(Running("Marathon", "time"), 120.0f);
    EXPECT_FLOAT_EQ(Running("Seeker", "corrObjectClick"), 0.0f);
    EXPECT_FLOAT_EQ(Running("Winner", "gameWon"), 0.0f);
    EXPECT_EQ(prefs().GetString("playerWonAchievements"), "");

    // Watch the advert: 500 coins buy 10 seconds and the game goes on.
    TapButton("LostPopup", "ExtraTime");
    ASSERT_TRUE(RunUntil([&] { return OpenPopup().empty() && Game()->clickScript->isClickable; }, 5))
        << "the game did not continue";
    EXPECT_EQ(Coins(), 500.0f);
    EXPECT_EQ(StoredFloat("coins"), 500.0f);
    EXPECT_TRUE(Clock().timerRunning);
    EXPECT_GT(Clock().timeRemaining, 9.0f);
    EXPECT_LE(Clock().timeRemaining, 10.0f);

    // The player finds the four copies within the bought time.
    AddPlayer();
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 12)) << "the continued game did not end";
    const app::GameSummary g = games[0];
    ASSERT_TRUE(g.won) << g.Line();
    EXPECT_EQ(g.finds, 4);
    const float left = std::stof(Before(prefs().GetString("Level_1")));
    EXPECT_FLOAT_EQ(left, g.clock);
    EXPECT_LT(left, 10.0f);
    EXPECT_EQ(prefs().GetString("Level_1"), Config::FloatText(left) + ";0");  // below the first star's 10 s
    EXPECT_EQ(prefs().GetString("Stars_1"), "0");
    EXPECT_EQ(prefs().GetString("Status_1"), "true");
    EXPECT_EQ(StoredFloat("coins"), 850.0f);

    // Both ends were evaluated: the loss, then the win of the same game.
    EXPECT_FLOAT_EQ(Running("First Steps", "gameWon"), 1.0f);
    EXPECT_FLOAT_EQ(Running("Sharp Eyes", "time"), 120.0f - left);
    EXPECT_FLOAT_EQ(Running("Unaided", "powerUp"), 0.0f);  // extra time is no power-up
    EXPECT_FLOAT_EQ(Running("Marathon", "time"), 120.0f + (120.0f - left));
    EXPECT_FLOAT_EQ(Running("Seeker", "corrObjectClick"), 4.0f);
    EXPECT_FLOAT_EQ(Running("Level Climber", "gameWon"), 1.0f);
    EXPECT_FLOAT_EQ(Running("Winner", "gameWon"), 1.0f);
    EXPECT_FLOAT_EQ(Running("Hundred Finds", "corrObjectClick"), 4.0f);
    EXPECT_EQ(prefs().GetString("playerWonAchievements"), "First Steps,Unaided");
}

TEST_F(E2eGame, TheReturnButtonPausesTheGameResumeGoesOnAndLeaveStoresNothing) {
    prefs().SetInt("firstPlayHintSeen", 1);  // the first game's hint would hold the clock
    StartGame("level", 1);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    auto tapReturn = [&] {
        engine::SceneObject* back = Eng().FindByName("Return");
        ASSERT_NE(back, nullptr);
        touches->Tap(touches->NextFrame(), back->GetComponent<engine::RectTransform>()->ScreenRect().Center());
        Tick(4);
    };

    tapReturn();
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    const float paused = Clock().timeRemaining;
    Tick(60);
    EXPECT_EQ(Clock().timeRemaining, paused);
    EXPECT_FALSE(Game()->clickScript->isClickable);
    TapButton("ReturnPopup", "Resume");
    EXPECT_TRUE(Game()->clickScript->isClickable);  // at the click, before the popup has closed
    Tick(60);
    EXPECT_LT(Clock().timeRemaining, paused);
    EXPECT_EQ(OpenPopup(), "");

    tapReturn();
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    TapButton("ReturnPopup", "Leave");
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "MenuScene"; }, 5));
    EXPECT_EQ(Game(), nullptr);
    for (const char* key : {"Level_1", "Stars_1", "Status_1", "coins", "playerWonAchievements"})
        EXPECT_FALSE(prefs().HasKey(key)) << key;
}

TEST_F(E2eGame, AClassicGameWonPaysByTheClockAndStoresTheModeResult) {
    StartGame("classic");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    GameManagerScript* gm = Game();
    // Checked first because the counts are dereferenced on the next line.
    ASSERT_TRUE(gm->gameInfo->correctObjectCounts);
    // Counted before play begins, so the expected finds do not depend on what the game does to its
    // own data later.
    const int toFind = CopiesToFind(*gm->gameInfo->correctObjectCounts);
    EXPECT_EQ(gm->gameInfo->correctObjects->size(), 5u);
    AddPlayer().missRate = 0.3f;  // misses add 10 s each: a payout between 350 and 100
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 240)) << "the classic game did not end";

    const app::GameSummary g = games[0];
    EXPECT_EQ(g.mode, "classic");
    ASSERT_TRUE(g.won);
    EXPECT_EQ(g.finds, toFind);
    EXPECT_EQ(g.stars, 0);
    const std::string mode = prefs().GetString("Mode_ClassicMode");
    // A mode result has the count first and the clock second, the reverse of a level's, so the
    // time is the part after the semicolon.
    const float taken = After(mode);
    EXPECT_EQ(mode, std::to_string(toFind) + ";" + Config::FloatText(taken));
    EXPECT_FLOAT_EQ(taken, g.clock);
    // Worked out from the stored time, since the misses make the length of the game vary.
    const int paid = PayoutFor(taken);
    EXPECT_EQ(g.coins, paid);
    EXPECT_EQ(StoredFloat("coins"), 100.0f + static_cast<float>(paid));
    EXPECT_TRUE(Game()->tick->ActiveSelf());
    // A mode game has no level, so keys ending in 0 would mean that it was stored as a level after
    // all.
    for (const char* key : {"LastLevel", "Mode_TimedMode", "Level_0", "Stars_0", "Status_0"})
        EXPECT_FALSE(prefs().HasKey(key)) << key;

    // Classic group and general group; "time" is the time taken.
    EXPECT_FLOAT_EQ(Running("Classic Debut", "gameWon"), 1.0f);
    EXPECT_FLOAT_EQ(Running("Quick Classic", "time"), taken);
    EXPECT_FLOAT_EQ(Running("Classic Purist", "powerUp"), 0.0f);
    EXPECT_FLOAT_EQ(Running("Classic Veteran", "gameWon"), 1.0f);
    // Held with its sign turned, unlike Quick Classic: 95 seconds taken gives -95 here.
    EXPECT_FLOAT_EQ(Running("Timekeeper", "time"), -taken);
    EXPECT_FLOAT_EQ(Running("Hundred Finds", "corrObjectClick"), static_cast<float>(toFind));
    EXPECT_FLOAT_EQ(Running("Winner", "gameWon"), 1.0f);
    EXPECT_TRUE(std::isnan(Running("First Steps", "gameWon")));
    // The misses can push the time past 120 or not, so both lists are valid; exactly 120 still
    // earns Quick Classic.
    const std::string won = taken <= 120.0f ? "Classic Debut,Quick Classic,Classic Purist" : "Classic Debut,Classic Purist";
    EXPECT_EQ(prefs().GetString("playerWonAchievements"), won);
}

TEST_F(E2eGame, ATimedGameRunsThroughTwoBatchesThenRunsOutOfTime) {
    StartGame("timed");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    GameManagerScript* gm = Game();
    EXPECT_FLOAT_EQ(Clock().timeRemaining, 15.0f);
    // Copies the ids, because the game swaps its target list for each batch and the old ones are
    // needed for comparison.
    std::vector<std::vector<std::string>> batches{*gm->gameInfo->correctObjects};
    int copies = CopiesToFind(*gm->gameInfo->correctObjectCounts);
    int completed = 0;
    float lastClock = 0;
    AddPlayer();
    // Watch the targets; stop the player as soon as the third batch is drawn.
    auto watch = [&] {
        // Runs every frame and leaves at once unless the ids differ from the last batch seen.
        if (!gm->gameInfo->correctObjects || *gm->gameInfo->correctObjects == batches.back()) return;
        batches.push_back(*gm->gameInfo->correctObjects);
        EXPECT_EQ(gm->whichCorrectObject, 0);
        // Only the second batch is added. The third is drawn but not played, so its copies must
        // stay out of the total.
        if (batches.size() == 2) copies += CopiesToFind(*gm->gameInfo->correctObjectCounts);
        if (batches.size() == 3) player->SetEnabled(false);
    };
    // The clock gains 5 s on each target but the last of a batch.
    auto bonuses = [&] {
        // Targets done over the whole game: all earlier batches at five each, plus the index in
        // the current one. In the second batch at index 3 this is 5 + 3 = 8.
        const int done = static_cast<int>(batches.size() - 1) * 5 + gm->whichCorrectObject;
        if (done > completed) {
            const bool batchEnd = done % 5 == 0;
            // Takes the frame's own running out of the change. From 12 to 17 - FRAME is a gain of
            // 5; from 12 to 12 - FRAME is 0.
            const float gained = Clock().timeRemaining - (lastClock - FRAME);
            EXPECT_NEAR(gained, batchEnd ? 0.0f : 5.0f, 0.01f) << "target " << done;
            completed = done;
        }
        // Updated every frame, even without a new target, so that a gain is measured across a
        // single frame.
        lastClock = Clock().timeRemaining;
    };
    const bool ended = RunUntil([&] { return batches.size() == 3 || !games.empty(); }, 120, [&] {
        // Comes first because bonuses works with the number of batches that watch has recorded.
        watch();
        bonuses();
    });
    ASSERT_TRUE(ended) << "the player did not finish two batches";
    // The wait also ends when the game does, so this tells two finished batches from an early
    // loss.
    ASSERT_EQ(batches.size(), 3u) << "lost before the end of the second batch";
    EXPECT_EQ(completed, 10);
    for (const auto& b : batches) EXPECT_EQ(b.size(), 5u);
    // A batch must not repeat an id from the one before it.
    for (const auto& id : batches[1]) EXPECT_EQ(std::count(batches[0].begin(), batches[0].end(), id), 0) << id;
    // Holds only because the player was switched off before it could find anything in the third
    // batch.
    EXPECT_EQ(gm->clickedCorrectObjectCount, copies);

    // Nobody plays any more: the clock runs out.
    ASSERT_TRUE(WaitForPopup("LostPopup", 60));
    EXPECT_FALSE(gm->isGameWon);
    // The count of copies found, then the clock, which is 0 after a loss by time.
    EXPECT_EQ(prefs().GetString("Mode_TimedMode"), std::to_string(copies) + ";0");
    EXPECT_EQ(Coins(), 100.0f);
    EXPECT_FALSE(prefs().HasKey("coins"));  // the balance never changed, so it was never written
    for (const char* key : {"LastLevel", "Mode_ClassicMode", "Level_0", "Stars_0", "Status_0"})
        EXPECT_FALSE(prefs().HasKey(key)) << key;

    // Timed group and general group; "time" is the time left (0).
    EXPECT_FLOAT_EQ(Running("Beat the Clock", "corrObjectClick"), static_cast<float>(copies));
    EXPECT_FLOAT_EQ(Running("Time Master", "corrObjectClick"), static_cast<float>(copies));
    EXPECT_FLOAT_EQ(Running("Clean Run", "corrObjectClick"), static_cast<float>(copies));
    EXPECT_FLOAT_EQ(Running("Clean Run", "powerUp"), 0.0f);
    EXPECT_FLOAT_EQ(Running("Timed Collector", "corrObjectClick"), static_cast<float>(copies));
    EXPECT_FLOAT_EQ(Running("Hundred Finds", "corrObjectClick"), static_cast<float>(copies));
    EXPECT_FLOAT_EQ(Running("Winner", "gameWon"), 0.0f);
    EXPECT_TRUE(std::isnan(Running("Classic Debut", "gameWon")));
    // The list below takes at least 20 finds for granted, and the number of copies drawn can
    // differ from game to game.
    ASSERT_GE(copies, 20);
    EXPECT_EQ(prefs().GetString("playerWonAchievements"), "Beat the Clock,Time Master,Clean Run");
}

}  // namespace
}  // namespace varrow_e2e
