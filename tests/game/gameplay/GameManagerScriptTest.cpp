/*
 * Plays whole games through the gameplay scene and checks what the game controller does from the
 * scene's start to the stored result. Begin picks a mode, loads its settings, passes the start
 * popup and leaves the clock frozen, so a test sets timer->timeRemaining by hand and taps objects
 * to move the game on. PlayToLastCopy and WinWithClockAt bring a game to its end; results are then
 * read from the controller, the wallet, the preferences, the popups and the probe achievement's
 * values. Settings such as kinds, coins and replaced assets have to be in place before the scene
 * loads.
 */
#include "game/manager/GameManagerScript.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/ui/CanvasGroup.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;
using vc::GameMode;

// Games on a field of ten kinds: a classic or timed target finds five copies of its kind, and a
// timed game ends after two batches.
class GameManagerScriptTest : public GameplayTest {
protected:
    // FindParts reads kinds while the scene loads, so a test that wants another set assigns it
    // before Load or Begin.
    GameManagerScriptTest() { kinds = TEN_KINDS; }

    void Load(GameMode mode) {
        switch (mode) {
            case GameMode::LevelMode: SetLevel({{"apple", 2}, {"cat", 3}}); LoadGame(); break;
            case GameMode::ClassicMode: LoadClassic(); break;
            case GameMode::TimedMode: LoadTimed(); break;
            case GameMode::RelaxedMode: LoadRelaxed(); break;
        }
    }
    void Begin(GameMode mode) {
        // Set before loading, because the frames run by LoadGame and by later taps use frameDt. At
        // 0 the clock moves just by the game's rules, and exact sums can be compared.
        frameDt = 0;
        Load(mode);
        Play();
        // Drops what loading and the start popup played, so the sound counts in a test start from
        // zero.
        ClearSounds();
    }

    // In a timed game the end of the list is not yet the end of the game: a new batch follows
    // while kinds remain. With ten kinds, the first batch leaves AlreadySelected at 5 of 10, so
    // this holds just on the second batch's fifth target.
    bool OnLastTarget() const {
        const bool lastInList = gm->whichCorrectObject + 1 == static_cast<int>(gm->gameInfo->correctObjects->size());
        if (gm->gameInfo->gameMode != GameMode::TimedMode) return lastInList;
        return lastInList && generator->AlreadySelected().size() == generator->ActiveObjects().Count();
    }
    // Finds everything but the very last copy of the game.
    void PlayToLastCopy() {
        // The guard ends the loop if finds stop making progress; the two checks below then report
        // it instead of the test hanging. A failed ASSERT here leaves this helper alone, and the
        // calling test carries on.
        for (int guard = 0; guard < 500 && !(OnLastTarget() && gm->howManyCorrObjLeft == 1); ++guard) FindOne();
        ASSERT_TRUE(OnLastTarget());
        ASSERT_EQ(gm->howManyCorrObjLeft, 1);
    }
    // Wins the game with the clock at t when the last copy is found.
    void WinWithClockAt(float t) {
        PlayToLastCopy();
        // Set after the other finds, since completing a timed target adds seconds and would shift
        // a value set earlier.
        timer->timeRemaining = t;
        FindOne();
        ASSERT_TRUE(gm->isGameWon);
        WaitForTheWonPopup();
    }
    // The won popup opens once the last find's pop has played out.
    void WaitForTheWonPopup() {
        // Ticks with FRAME rather than through Frames, because frameDt is usually 0 here and the
        // delay would not pass. The two extra frames cover the fraction the cast cuts off and the
        // frame that opens the popup.
        for (int i = 0; i < static_cast<int>(vm::GameManagerScript::WON_POPUP_DELAY / FRAME) + 2; ++i) eng->Tick(FRAME);
    }
};

// --- the start ----------------------------------------------------------------------------------

TEST_F(GameManagerScriptTest, CreationHidesTheTickAndRegistersWithTheManager) {
    SetLevel({{"apple", 2}});
    StartManager();
    LoadScene();  // created, not yet started
    EXPECT_FALSE(tick->ActiveSelf());
    EXPECT_EQ(manager->GameManager.Get(), gm);
    // Loading another scene destroys the controller and makes the fixture forget its parts, so gm
    // is null from here on. The manager outlives the scene and must not keep pointing at the old
    // controller.
    eng->LoadScene("MenuScene");
    EXPECT_EQ(manager->GameManager, nullptr);
}

TEST_F(GameManagerScriptTest, TheStartGeneratesDrawsShowsTheFirstTargetAndOpensTheStartPopup) {
    LoadClassic();
    EXPECT_EQ(gm->gameInfo.get(), manager->GameInfo.get());  // the very same record
    EXPECT_EQ(generator->totalObjectAmount, 775);
    ASSERT_TRUE(gm->gameInfo->correctObjects.has_value());
    EXPECT_EQ(gm->gameInfo->correctObjects->size(), 5u);
    // The target list and the keys of the count map must agree in order as well as in content.
    EXPECT_EQ(*gm->gameInfo->correctObjects, gm->gameInfo->correctObjectCounts->Keys());
    EXPECT_EQ(gm->maxX, 9.0f);
    EXPECT_EQ(gm->minX, -9.0f);
    EXPECT_EQ(gm->maxY, 11.5f);
    EXPECT_EQ(gm->minY, -11.5f);
    const std::string& first = gm->gameInfo->correctObjects->front();
    EXPECT_EQ(targetImage->picture, "Images/objects/" + first);
    EXPECT_EQ(gm->howManyCorrObjLeft, 5);
    EXPECT_EQ(amountText->text, "Find 5");
    EXPECT_TRUE(IsOpen("StartGamePopup"));
    EXPECT_FALSE(click->isClickable);
    EXPECT_FALSE(dragCamera->gameStarted);
    EXPECT_FALSE(timer->timerRunning);
}

TEST_F(GameManagerScriptTest, ALevelKeepsItsTargetsAndCounts) {
    // The targets are given out of alphabetical order on purpose: a map that sorted its keys would
    // put apple first and fail the check below.
    SetLevel({{"cat", 3}, {"apple", 2}});
    LoadGame();
    EXPECT_EQ(*gm->gameInfo->correctObjects, (std::vector<std::string>{"cat", "apple"}));
    // A lower bound, because the field of a hundred objects may hold more copies of a target than
    // the player is asked to find.
    EXPECT_GE(LiveCount("cat"), 3);
    EXPECT_GE(LiveCount("apple"), 2);
    EXPECT_EQ(gm->howManyCorrObjLeft, 3);
    EXPECT_EQ(timer->timeRemaining, 120.0f);
    EXPECT_TRUE(generator->AlreadySelected().empty());
}

TEST_F(GameManagerScriptTest, StartGameSwitchesInputCameraAndClockOnAndClassicCountsUpFromZero) {
    Load(GameMode::ClassicMode);
    // A leftover value that StartGame has to clear. The clock then shows 64 frames of 1/64 s,
    // exactly 1; without the reset it would show 43.
    timer->timeRemaining = 42;
    Play();
    EXPECT_TRUE(click->isClickable);
    EXPECT_TRUE(dragCamera->gameStarted);
    EXPECT_EQ(dragCamera->maxX, 9.0f);
    EXPECT_EQ(dragCamera->minY, -11.5f);
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_TRUE(timer->isUpTimer);
    Frames(64);
    EXPECT_FLOAT_EQ(timer->timeRemaining, 1.0f);
    EXPECT_EQ(clockText->text, "00:01");
}

TEST_F(GameManagerScriptTest, TheReturnButtonPausesAndResumeAllGoesOn) {
    Begin(GameMode::LevelMode);
    // Run inside a frame, as a real button press would be.
    InFrame([this] { gm->ReturnToMainMenu(); });
    EXPECT_FALSE(click->isClickable);
    EXPECT_FALSE(timer->timerRunning);
    EXPECT_FALSE(dragCamera->gameStarted);
    EXPECT_TRUE(IsOpen("ReturnPopup"));
    EXPECT_EQ(ReturnPopupCopy()->background->picture, gm->returnBack);
    EXPECT_EQ(CountSound("Button_18_Pack2"), 1);
    // Differs from the level's 120 seconds, so a resume that restarted the clock would be noticed.
    timer->timeRemaining = 50;
    gm->resumeAll();
    EXPECT_TRUE(click->isClickable);
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_TRUE(dragCamera->gameStarted);
    EXPECT_EQ(timer->timeRemaining, 50.0f);  // not reset
}

// --- judging -------------------------------------------------------------------------------------

TEST_F(GameManagerScriptTest, AFindRemovesTheObjectCountsItAndShowsWhatIsLeft) {
    Begin(GameMode::ClassicMode);
    const std::string target = Target();
    gp::ObjectScript* copy = FirstCopy(target);
    // Both counts are taken before the tap. Afterwards the copy may be destroyed, so its pointer
    // is not used again; the counting helpers already leave out objects whose destruction is
    // pending.
    const int before = LiveCount(target);
    const int objects = static_cast<int>(FieldObjects().size());
    TapObject(copy);
    EXPECT_EQ(LiveCount(target), before - 1);
    EXPECT_EQ(static_cast<int>(FieldObjects().size()), objects - 1);
    EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
    EXPECT_EQ(gm->howManyCorrObjLeft, 4);
    EXPECT_EQ(amountText->text, "Find 4");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_12_Pack2"});
    EXPECT_EQ(Target(), target);
}

// The changes are signed as the clock sees them. Level and timed clocks run down, so a penalty is
// -10; the classic clock runs up, so the same penalty is +10.
struct TimeRuleCase {
    GameMode mode;
    float miss;      // seconds a miss adds
    float complete;  // seconds completing a target (more follow) adds
};

// WithParamInterface adds GetParam alone. TestWithParam would bring in a second testing::Test base
// beside the one the fixture already has.
class TimeRuleTest : public GameManagerScriptTest, public ::testing::WithParamInterface<TimeRuleCase> {};

TEST_P(TimeRuleTest, MissesFindsAndCompletionsMoveTheClockByTheModesRules) {
    Begin(GetParam().mode);
    float clock = timer->timeRemaining;
    TapObject(NonTarget());
    EXPECT_FLOAT_EQ(timer->timeRemaining, clock + GetParam().miss);
    EXPECT_EQ(CountSound("Button_9_Pack2"), 1);

    clock = timer->timeRemaining;
    // Needs a target with at least two copies. In the level game apple has 2: this find leaves 1,
    // the loop below has nothing to do, and the next find completes the target.
    FindOne();  // copies are left
    ASSERT_GT(gm->howManyCorrObjLeft, 0);
    EXPECT_FLOAT_EQ(timer->timeRemaining, clock);

    const std::string first = Target();
    while (gm->howManyCorrObjLeft > 1) FindOne();
    // Read again right before the completing find, so that the difference belongs to that find
    // alone.
    clock = timer->timeRemaining;
    FindOne();
    EXPECT_EQ(gm->whichCorrectObject, 1);
    EXPECT_NE(Target(), first);
    EXPECT_FLOAT_EQ(timer->timeRemaining, clock + GetParam().complete);
    EXPECT_EQ(targetImage->picture, "Images/objects/" + Target());
    EXPECT_EQ(gm->howManyCorrObjLeft, gm->gameInfo->correctObjectCounts->At(Target()));
}

INSTANTIATE_TEST_SUITE_P(Modes, TimeRuleTest,
                         ::testing::Values(TimeRuleCase{GameMode::LevelMode, -10, 0},
                                           TimeRuleCase{GameMode::ClassicMode, 10, 0},
                                           TimeRuleCase{GameMode::TimedMode, -10, 5}));

TEST_F(GameManagerScriptTest, TimedModeDrawsANewBatchWithoutBonusAndWinsWhenNoKindIsLeft) {
    // Seven kinds split into a full batch of five and a rest of two, which shows that a last batch
    // may be shorter.
    kinds = {"apple", "cat", "banana", "fish", "car", "balloon", "pear"};
    Begin(GameMode::TimedMode);
    // A copy, not a reference, because drawing the next batch replaces the list in the shared
    // record.
    const std::vector<std::string> firstBatch = *gm->gameInfo->correctObjects;
    ASSERT_EQ(firstBatch.size(), 5u);
    // Four of the five completions have another target after them in the batch and earn the 5
    // seconds. The fifth draws the next batch instead and is checked separately.
    for (int t = 0; t < 4; ++t) {
        const float clock = timer->timeRemaining;
        CompleteTarget();
        EXPECT_FLOAT_EQ(timer->timeRemaining, clock + 5.0f) << "target " << t;
    }
    const float clock = timer->timeRemaining;
    CompleteTarget();
    EXPECT_FLOAT_EQ(timer->timeRemaining, clock);  // no bonus for the batch
    EXPECT_FALSE(gm->isGameWon);
    EXPECT_EQ(gm->whichCorrectObject, 0);
    const std::vector<std::string> second = *gm->gameInfo->correctObjects;
    ASSERT_EQ(second.size(), 2u);  // the two kinds never drawn
    for (const auto& id : second) EXPECT_EQ(std::count(firstBatch.begin(), firstBatch.end(), id), 0) << id;
    // The new batch has to be written into the existing record: controller and manager still share
    // one.
    EXPECT_EQ(gm->gameInfo.get(), manager->GameInfo.get());
    EXPECT_EQ(targetImage->picture, "Images/objects/" + second[0]);
    EXPECT_EQ(gm->howManyCorrObjLeft, gm->gameInfo->correctObjectCounts->At(second[0]));

    CompleteTarget();
    CompleteTarget();
    EXPECT_TRUE(gm->isGameWon);
    EXPECT_TRUE(tick->ActiveSelf());
    EXPECT_EQ(amountText->text, "All found");
    EXPECT_FALSE(timer->timerRunning);
    WaitForTheWonPopup();
    EXPECT_TRUE(IsOpen("WonPopup"));
    EXPECT_FALSE(click->isClickable);
    EXPECT_FALSE(dragCamera->gameStarted);
}

TEST_F(GameManagerScriptTest, TheLastTargetWinsShowsTheTickAndClearsTheCounter) {
    Begin(GameMode::LevelMode);
    PlayToLastCopy();
    EXPECT_FALSE(tick->ActiveSelf());
    FindOne();
    EXPECT_TRUE(gm->isGameWon);
    EXPECT_TRUE(tick->ActiveSelf());
    EXPECT_EQ(amountBinder->languageTag, "empty");
    EXPECT_EQ(amountText->text, "All found");
    // Counts finds over the whole game, not per target: 2 apples and 3 cats.
    EXPECT_EQ(gm->clickedCorrectObjectCount, 5);
    // The result is stored at once; the popup waits for the last find's pop.
    EXPECT_EQ(eng->prefs().GetString("Status_1"), "true");
    EXPECT_FALSE(IsOpen("WonPopup"));
    WaitForTheWonPopup();
    EXPECT_TRUE(IsOpen("WonPopup"));
}

// --- winning and losing ----------------------------------------------------------------------------

struct PayoutCase {
    float t;
    int coins;
};

// Needs no engine or scene, because ClassicPayout is static and depends on the clock value alone.
class PayoutTest : public ::testing::TestWithParam<PayoutCase> {};

// Between the two ends the pay drops by 250 coins over 240 seconds, and the fraction is cut off.
// At 61 s it is 350 - 1.04 = 348.96, paid as 348; at 120 s it is 350 - 62.5 = 287.5, paid as 287.
TEST_P(PayoutTest, ClassicAndTimedPayFallLinearlyFrom350At60sTo100At300s) {
    EXPECT_EQ(vm::GameManagerScript::ClassicPayout(GetParam().t), GetParam().coins) << GetParam().t;
}

INSTANTIATE_TEST_SUITE_P(Clock, PayoutTest,
                         ::testing::Values(PayoutCase{0, 350}, PayoutCase{50, 350}, PayoutCase{60, 350},
                                           PayoutCase{61, 348}, PayoutCase{120, 287}, PayoutCase{180, 225},
                                           PayoutCase{299.9f, 100}, PayoutCase{300, 100}, PayoutCase{400, 100}));

struct WinCase {
    GameMode mode;
    float t;
    int coins;
};

class WinPayoutTest : public GameManagerScriptTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinPayoutTest, AWinPaysIntoTheWalletAndShowsThePayout) {
    // Sets the balance to exactly 1000 whatever the wallet held, so the counter text can be
    // compared as a whole number.
    SetCoins(1000);
    Begin(GetParam().mode);
    WinWithClockAt(GetParam().t);
    EXPECT_EQ(Coins(), 1000.0f + static_cast<float>(GetParam().coins));
    EXPECT_EQ(coinText->text, std::to_string(1000 + GetParam().coins));
    ASSERT_NE(WonPopup(), nullptr);
    EXPECT_EQ(WonPopup()->coinsWon->text, std::to_string(GetParam().coins));
    // The score is compared just for clocks strictly between the two ends of the pay line; of the
    // cases below, that is the classic win at 120.
    if (GetParam().mode != GameMode::LevelMode && GetParam().t > 60 && GetParam().t < 300)
        EXPECT_EQ(gm->classicScore, GetParam().coins);
}

// The two level cases have very different clocks and the same 350 coins: a level's pay does not
// depend on the time left.
INSTANTIATE_TEST_SUITE_P(Modes, WinPayoutTest,
                         ::testing::Values(WinCase{GameMode::ClassicMode, 120, 287},
                                           WinCase{GameMode::ClassicMode, 300, 100},
                                           WinCase{GameMode::TimedMode, 50, 350},
                                           WinCase{GameMode::TimedMode, 400, 100},
                                           WinCase{GameMode::LevelMode, 10, 350},
                                           WinCase{GameMode::LevelMode, 100, 350}));

struct StarCase {
    float left;
    int stars;
};

class StarTest : public GameManagerScriptTest, public ::testing::WithParamInterface<StarCase> {};

// A star time counts as reached when the clock equals it: 29.9 s left earns none, 30 earns one,
// 89.9 still two and 90 three. The coins stay at 350 whatever the stars.
TEST_P(StarTest, ALevelEarnsAStarPerStarTimeTheClockReaches) {
    Begin(GameMode::LevelMode);  // star times 30, 60, 90
    const float coins = Coins();
    WinWithClockAt(GetParam().left);
    EXPECT_EQ(gm->starsEarned, GetParam().stars);
    EXPECT_EQ(Coins(), coins + 350);
    EXPECT_EQ(eng->prefs().GetString("Stars_1"), std::to_string(GetParam().stars));
    EXPECT_EQ(eng->prefs().GetString("Status_1"), "true");
    EXPECT_EQ(eng->prefs().GetString("Level_1"),
              vc::Config::FloatText(GetParam().left) + ";" + std::to_string(GetParam().stars));
    auto* won = WonPopup();
    ASSERT_NE(won, nullptr);
    // Each slot shows either its filled or its empty star. With two stars, slots 0 and 1 are
    // filled and slot 2 is empty.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(won->stars[static_cast<size_t>(i)]->ActiveSelf(), i < GetParam().stars);
        EXPECT_EQ(won->emptyStars[static_cast<size_t>(i)]->ActiveSelf(), i >= GetParam().stars);
    }
}

INSTANTIATE_TEST_SUITE_P(Left, StarTest,
                         ::testing::Values(StarCase{29.9f, 0}, StarCase{30, 1}, StarCase{60, 2}, StarCase{89.9f, 2},
                                           StarCase{90, 3}, StarCase{120, 3}));

TEST_F(GameManagerScriptTest, ALevelTimeOutStoresNoStarsAndFalse) {
    Begin(GameMode::LevelMode);
    FindOne();
    // A clock already at 0 is enough to lose: the next frame ends the game although frameDt is 0.
    timer->timeRemaining = 0;
    Frames(1);
    EXPECT_FALSE(gm->isGameWon);
    EXPECT_TRUE(IsOpen("LostPopup"));
    EXPECT_EQ(eng->prefs().GetString("Status_1"), "false");
    EXPECT_EQ(eng->prefs().GetString("Level_1"), "0;0");
    EXPECT_EQ(eng->prefs().GetString("Stars_1"), "0");
    EXPECT_EQ(Generated("gameWon"), 0.0f);
    EXPECT_EQ(Generated("time"), 120.0f);  // all of it used
    EXPECT_EQ(Generated("corrObjectClick"), 1.0f);
}

TEST_F(GameManagerScriptTest, ClassicAndTimedStoreTheFindsAndTheClockWhateverTheResult) {
    Begin(GameMode::ClassicMode);
    WinWithClockAt(200);
    // Finds come first and the clock second: five targets of five copies give 25. A level's entry
    // is ordered differently, with the time before the stars.
    EXPECT_EQ(eng->prefs().GetString("Mode_ClassicMode"), "25;200");
    EXPECT_FALSE(eng->prefs().HasKey("Status_0"));
    EXPECT_EQ(Generated("time"), 200.0f);  // the time taken
    EXPECT_EQ(Generated("corrObjectClick"), 25.0f);
    EXPECT_EQ(Generated("gameWon"), 1.0f);
}

TEST_F(GameManagerScriptTest, ATimedTimeOutStoresTheFindsAndHandsOverTheTimeLeft) {
    Begin(GameMode::TimedMode);
    FindOne();
    FindOne();
    timer->timeRemaining = 0;
    Frames(1);
    EXPECT_TRUE(IsOpen("LostPopup"));
    EXPECT_EQ(eng->prefs().GetString("Mode_TimedMode"), "2;0");
    // A timed game hands over the time left, here 0, whereas a level that runs out hands over the
    // 120 seconds used.
    EXPECT_EQ(Generated("time"), 0.0f);
    EXPECT_EQ(Generated("gameWon"), 0.0f);
}

TEST_F(GameManagerScriptTest, LevelModeHandsOverTheTimeUsed) {
    // Loads its own level step by step, because Begin would replace these settings with its fixed
    // level. With 180 seconds given and 80 left, the time used is 100.
    SetLevel({{"apple", 2}}, 180);
    frameDt = 0;
    LoadGame();
    Play();
    WinWithClockAt(80);
    EXPECT_EQ(Generated("time"), 100.0f);
    EXPECT_EQ(Generated("corrObjectClick"), 2.0f);
    EXPECT_EQ(Generated("gameWon"), 1.0f);
    EXPECT_EQ(Generated("powerUp"), 0.0f);
}

TEST_F(GameManagerScriptTest, RotateUsedForACompletedTargetDoesNotCountAsAPowerUp) {
    SetCoins(2000);
    Begin(GameMode::LevelMode);
    gm->rotateClick();
    // Stops the test if the rotate was not taken; otherwise the 0 expected at the end would prove
    // nothing.
    ASSERT_TRUE(gm->rotatePowerUpUsed);
    PlayToLastCopy();
    FindOne();
    EXPECT_EQ(Generated("powerUp"), 0.0f);
}

// The counterpart of the test above: no target is completed after the rotate, so it is still
// running when the result is scored and gives 1.
TEST_F(GameManagerScriptTest, RotateStillActiveWhenTheClockRunsOutCountsAsAPowerUp) {
    SetCoins(2000);
    Begin(GameMode::LevelMode);
    gm->rotateClick();
    timer->timeRemaining = 0;
    Frames(1);
    ASSERT_TRUE(IsOpen("LostPopup"));
    EXPECT_EQ(Generated("powerUp"), 1.0f);
}

TEST_F(GameManagerScriptTest, RotateOnTheLastTargetEndsWithItsCompletionBeforeTheWinIsScored) {
    SetCoins(2000);
    Begin(GameMode::LevelMode);
    PlayToLastCopy();
    // Used with one copy to go, so the find that completes the target also wins the game. The
    // value 0 shows that completion ends the rotate before the win is scored.
    gm->rotateClick();
    FindOne();
    ASSERT_TRUE(gm->isGameWon);
    EXPECT_EQ(Generated("powerUp"), 0.0f);
}

TEST_F(GameManagerScriptTest, ExtraTimeDoesNotCountAsAPowerUp) {
    SetCoins(2000);
    Begin(GameMode::LevelMode);
    ASSERT_TRUE(gm->GetExtraTime());
    PlayToLastCopy();
    FindOne();
    EXPECT_EQ(Generated("powerUp"), 0.0f);
}

TEST_F(GameManagerScriptTest, DeleteMakesThePowerUpValueOne) {
    SetCoins(2000);
    Begin(GameMode::LevelMode);
    gm->deleteClick();
    // Makes sure something was really removed. The finds that follow also rely on the delete
    // leaving enough copies of the targets.
    ASSERT_GT(gm->alreadyRemoved, 0);
    PlayToLastCopy();
    FindOne();
    EXPECT_EQ(Generated("powerUp"), 1.0f);
}

TEST_F(GameManagerScriptTest, ABrokenAchievementTableIsLoggedAndPlayStopsAllTheSame) {
    // Replaces the fixture's probe table, so Generated has nothing to read in this test. It has to
    // be written before the table is first loaded.
    WriteAsset("AchievementData.xml",
               "<AchievementData><item id=\"1\" type=\"3\"><title>Broken</title><allCriteria>nosuch</allCriteria>"
               "<condition>nosuch,==,1,=</condition></item></AchievementData>");
    Begin(GameMode::LevelMode);
    timer->timeRemaining = 0;
    Frames(1);
    EXPECT_TRUE(log.Contains("GameManagerScript: achievements not evaluated", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("nosuch"));
    EXPECT_FALSE(timer->timerRunning);
    EXPECT_FALSE(click->isClickable);
    EXPECT_FALSE(dragCamera->gameStarted);
    EXPECT_TRUE(IsOpen("LostPopup"));
    EXPECT_EQ(eng->prefs().GetString("Status_1"), "false");  // stored before
}

TEST_F(GameManagerScriptTest, AWinIsNotAlsoLostInTheSameFrame) {
    Begin(GameMode::LevelMode);
    PlayToLastCopy();
    // Less than one frame of 1/64 s, and set after the other finds so that those do not run the
    // clock out.
    timer->timeRemaining = 0.001f;
    frameDt = FRAME;  // the clock would run out in the frame of the find
    FindOne();
    Frames(2);
    // A tap takes several frames, so either result is accepted. The two checks together demand
    // exactly one of them: a win or a loss, not neither and not both.
    EXPECT_TRUE(gm->isGameWon || IsOpen("LostPopup"));
    EXPECT_FALSE(gm->isGameWon && IsOpen("LostPopup"));
    EXPECT_FALSE(timer->timerRunning);
}

}  // namespace

// --- the relaxed mode -----------------------------------------------------------------------------

TEST_F(GameManagerScriptTest, ARelaxedGameHasNoClockToWatchNoPenaltyAndNoWayToLose) {
    Begin(GameMode::RelaxedMode);
    EXPECT_EQ(gm->gameInfo->correctObjects->size(), 5u);
    EXPECT_TRUE(timer->isUpTimer);
    EXPECT_FALSE(gm->extraTimeButton->ActiveSelf()) << "no time to buy";
    // The panel is faded out rather than the clock stopped: the timer goes on counting the time
    // taken, as the end of this test shows.
    auto* fade = gm->clockPanel->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->alpha, 0.0f) << "no clock to watch";
    TapObject(NonTarget());
    EXPECT_EQ(CountSound("Button_9_Pack2"), 1) << "a miss is still marked";
    EXPECT_FLOAT_EQ(timer->timeRemaining, 0.0f) << "and costs nothing";
    // Extra time is not sold: there is nothing to run out (the button is hidden, and the call
    // charges nothing).
    SetCoins(1000);
    EXPECT_FALSE(gm->GetExtraTime());
    EXPECT_FLOAT_EQ(Coins(), 1000.0f);
    // A whole hour of play later the game is still on: nothing runs out.
    frameDt = 1.0f;
    // 3600 frames of one second each. SetCoins above runs no frame, because the manager already
    // exists, so the count starts from 0.
    Frames(3600);
    EXPECT_TRUE(gm->Playing());
    EXPECT_FALSE(IsOpen("LostPopup"));
    EXPECT_NEAR(timer->timeRemaining, 3600.0f, 0.5f) << "the clock counts the time taken";
}

TEST_F(GameManagerScriptTest, ARelaxedWinPaysFiftyCoinsNoStarsAndFeedsNoAchievement) {
    SetCoins(0);
    Begin(GameMode::RelaxedMode);
    // A classic win at 42 seconds would pay 350, so the 50 below shows that the relaxed mode has
    // its own fixed pay.
    WinWithClockAt(42.0f);
    EXPECT_EQ(gm->payout, 50);
    EXPECT_EQ(gm->starsEarned, 0);
    EXPECT_FLOAT_EQ(Coins(), 50.0f);
    EXPECT_EQ(eng->prefs().GetString("Mode_RelaxedMode", ""), std::to_string(gm->clickedCorrectObjectCount) + ";42");
    // No achievement's running value, no won list and no best of another mode was written.
    for (const auto& entry : eng->prefs().All()) {
        // Goes through every stored key instead of asking for known ones, since the running
        // values' keys contain more than the part searched for.
        const std::string& key = entry.key;
        EXPECT_EQ(key.find("_PlayerStatus"), std::string::npos) << key;
        EXPECT_NE(key, "playerWonAchievements");
        EXPECT_NE(key, "BestTime_ClassicMode");
    }
    EXPECT_FALSE(gm->newBest);
    ASSERT_TRUE(IsOpen("WonPopup"));
    // Lets the opening animation finish before the popup's contents are read.
    UntilPopupsSettle();
    EXPECT_EQ(WonPopup()->coinsWon->text, "50");
    // Its own rows in the free games' layout: the time it took and the finds, no misses, no best.
    ASSERT_TRUE(WonPopup()->freeResult->ActiveInHierarchy());
    EXPECT_EQ(WonPopup()->rowLabels[0]->text, "Time");
    EXPECT_EQ(WonPopup()->rowValues[0]->text, "0:42");
    EXPECT_EQ(WonPopup()->rowLabels[1]->text, "Finds");
    EXPECT_EQ(WonPopup()->rowValues[1]->text, std::to_string(gm->clickedCorrectObjectCount));
    // The relaxed result fills rows 0 and 1. Checking ActiveInHierarchy also accepts a row that is
    // hidden through its parent.
    for (size_t i = 2; i < WonPopup()->rowLabels.size(); ++i)
        EXPECT_FALSE(WonPopup()->rowLabels[i]->sceneObject().ActiveInHierarchy()) << "row " << i;
    EXPECT_FALSE(WonPopup()->nextLevelButton->ActiveSelf());
    for (auto* star : WonPopup()->stars) EXPECT_FALSE(star->ActiveSelf());
}
