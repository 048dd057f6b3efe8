/*
 * Checks the popup shown after a won game: its coins and stars, and what its actions 0, 1, 2 and 3
 * do. A test loads a level, classic or timed game, wins it through the game controller with a
 * chosen time left, and waits for the popup to open. Click() then runs an action and waits out the
 * animations, after which the tests look at the sounds, the active scene and the manager's
 * GameInfo. A changed GameInfo is the sign that a new game was set up; leaving for the menu keeps
 * the old one.
 */
#include "game/popup/GameWonPopupScript.h"

#include <gtest/gtest.h>

#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;
using vc::GameMode;

class GameWonPopupScriptTest : public GameplayTest {
protected:
    // A level game (star times 30, 60, 90) won with `left` seconds on the clock.
    void WinLevel(float left, int levelID = 3) {
        // The time left decides the stars against 30, 60 and 90: 10 seconds earn none, 50 earn one
        // and 100 earn all three.
        frameDt = 0;
        SetLevel({{"apple", 2}}, 120, 100, 9, 12, levelID);
        LoadGame();
        Play();
        WinNow(left);
    }
    // The clock is set before GameWon() because the result is worked out from the time left.
    // Sounds are cleared in between, so that those recorded belong to the win. The wait ends after
    // 120 frames at most, and popup is set only if it opened.
    void WinNow(float left) {
        timer->timeRemaining = left;
        ClearSounds();
        InFrame([this] { gm->GameWon(); });
        // The popup waits for the last find's pop to play out (game time: frames of FRAME).
        for (int i = 0; i < 120 && !IsOpen("WonPopup"); ++i) eng->Tick(FRAME);
        ASSERT_TRUE(IsOpen("WonPopup"));
        popup = WonPopup();
    }
    // Full and empty pictures have to complement each other: with 1 shown, star 0 is full and
    // places 1 and 2 are empty, with nothing doubled or left blank.
    void ExpectStars(int shown) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(popup->stars[static_cast<size_t>(i)]->ActiveSelf(), i < shown) << "star " << i;
            EXPECT_EQ(popup->emptyStars[static_cast<size_t>(i)]->ActiveSelf(), i >= shown) << "empty star " << i;
        }
    }
    // Clicks inside a frame once the popup has opened; the scene load it may ask for happens at
    // the end of the frame its closing animation ends in.
    void Click(int action) {
        // Waiting first keeps the opening sound out of the record and lets the popup take the
        // action. An action may replace the scene, so the tests do not use popup after this call.
        UntilPopupsSettle();
        ClearSounds();
        InFrame([this, action] { popup->Clicked(action); });
        UntilPopupsSettle();
    }
    vp::GameWonPopupScript* popup = nullptr;
};

TEST_F(GameWonPopupScriptTest, ALevelWithNoStarShowsThreeMissedStars) {
    WinLevel(10);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_12_Pack2"});
    EXPECT_EQ(popup->coinsWon->text, "350");
    ExpectStars(0);
    EXPECT_TRUE(popup->nextLevelButton->ActiveSelf());
    EXPECT_FALSE(popup->loadNextLevel);
}

TEST_F(GameWonPopupScriptTest, ALevelWithThreeStarsShowsNoMissedStar) {
    WinLevel(100);
    ExpectStars(3);
}

// Going from three stars to one needs pictures switched off, and from one to two needs one
// switched on again, so setting only the earned stars would not pass.
TEST_F(GameWonPopupScriptTest, EveryPictureIsSetSoAReusedCopyShowsTheNewStars) {
    WinLevel(100);
    popup->Initialize(1, 350);
    ExpectStars(1);
    popup->Initialize(2, 350);
    ExpectStars(2);
}

// Outside level games both sets of pictures are hidden, unlike a level won without a star, which
// shows three empty ones.
TEST_F(GameWonPopupScriptTest, ClassicShowsPlainCoinsNoStarsAndNoNextLevel) {
    frameDt = 0;
    LoadClassic();
    Play();
    WinNow(50);
    EXPECT_EQ(popup->coinsWon->text, "350");
    EXPECT_FALSE(popup->nextLevelButton->ActiveSelf());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(popup->stars[i]->ActiveSelf());
        EXPECT_FALSE(popup->emptyStars[i]->ActiveSelf());
    }
    // A large amount shows that the number is written without grouping marks.
    popup->Initialize(0, 1234567);
    EXPECT_EQ(popup->coinsWon->text, "1234567");
}

TEST_F(GameWonPopupScriptTest, ActionZeroCountsAFinishedGameAndLoadsTheMenu) {
    WinLevel(50);
    manager->ShowAdd();
    manager->ShowAdd();  // the popup's is the third: an interstitial
    Click(0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_18_Pack2"});
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(eng->ActiveScene(), "MenuScene");
}

// Two sounds are expected because a new game is started; the actions that end in the menu play
// one.
TEST_F(GameWonPopupScriptTest, ActionOneStartsTheNextLevel) {
    WinLevel(50, 3);
    const auto before = manager->GameInfo;
    Click(1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Button_18_Pack2", "Button_18_Pack2"}));
    ASSERT_NE(manager->GameInfo, nullptr);
    EXPECT_NE(manager->GameInfo, before);
    EXPECT_EQ(manager->GameInfo->levelID, 4);
    EXPECT_EQ(manager->GameInfo->gameMode, GameMode::LevelMode);
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
    EXPECT_EQ(manager->GameManager.Get(), gm);  // a new scene's controller
    EXPECT_FALSE(IsOpen("WonPopup"));
}

// The last step that still leads to another level, as 25 is the highest.
TEST_F(GameWonPopupScriptTest, ActionOneOnLevel24StartsLevel25) {
    WinLevel(50, 24);
    Click(1);
    EXPECT_EQ(manager->GameInfo->levelID, 25);
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
}

// There is no level 26, so the action falls back to the menu, and GameInfo has to stay the same
// object.
TEST_F(GameWonPopupScriptTest, ActionOneOnLevel25GoesToTheMenu) {
    WinLevel(50, 25);
    const auto before = manager->GameInfo;
    Click(1);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_18_Pack2"});
    EXPECT_EQ(manager->GameInfo, before);
    EXPECT_EQ(eng->ActiveScene(), "MenuScene");
}

// A replay keeps the level's number instead of raising it, so it works on the last level, where
// action 1 leads to the menu.
TEST_F(GameWonPopupScriptTest, ActionThreeReplaysLevel25) {
    WinLevel(50, 25);
    const auto before = manager->GameInfo;
    Click(3);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Button_18_Pack2", "Button_18_Pack2"}));
    ASSERT_NE(manager->GameInfo, before);
    EXPECT_EQ(manager->GameInfo->levelID, 25);
    EXPECT_EQ(manager->GameInfo->gameMode, GameMode::LevelMode);
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
    EXPECT_EQ(manager->GameManager.Get(), gm);
}

// A mode together with the game time and object count that a replay of it has to start with.
struct ReplayCase {
    GameMode mode;
    float gameTime;
    int objects;
};

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring that base in a second time.
class ReplayTest : public GameWonPopupScriptTest, public ::testing::WithParamInterface<ReplayCase> {};

// Width, height and the number of kinds to find are the same in both modes. The settings that
// belong to levels have to be absent: no chosen objects or counts, level 0 and no star times.
TEST_P(ReplayTest, AReplayStartsTheModeAgainWithFreshSettings) {
    frameDt = 0;
    if (GetParam().mode == GameMode::ClassicMode)
        LoadClassic();
    else
        LoadTimed();
    Play();
    WinNow(100);
    const auto before = manager->GameInfo;
    Click(3);
    const auto& info = manager->GameInfo;
    ASSERT_NE(info, before);
    EXPECT_EQ(info->gameMode, GetParam().mode);
    EXPECT_EQ(info->gameTime, GetParam().gameTime);
    EXPECT_EQ(info->howManyObjects, GetParam().objects);
    EXPECT_EQ(info->width, 18.0f);
    EXPECT_EQ(info->height, 23.0f);
    EXPECT_EQ(info->correctIdCount, 5);
    EXPECT_FALSE(info->correctObjects.has_value());
    EXPECT_FALSE(info->correctObjectCounts.has_value());
    EXPECT_EQ(info->levelID, 0);
    EXPECT_FALSE(info->starTimes.has_value());
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplayTest,
                         ::testing::Values(ReplayCase{GameMode::ClassicMode, 0, 800},
                                           ReplayCase{GameMode::TimedMode, 15, 600}));

// An action number without a meaning, here 2, leaves the popup open and plays nothing.
TEST_F(GameWonPopupScriptTest, OtherActionsDoNothing) {
    WinLevel(50);
    Click(2);
    EXPECT_TRUE(IsOpen("WonPopup"));
    EXPECT_TRUE(Sounds().empty());
}

}  // namespace
