/*
 * Checks the popup shown before a game starts: how it formats star times, which panels it shows in
 * each mode and what its buttons lead to. The gameplay fixture loads a game with the popup already
 * up, and the tests then read its fields or click it inside a frame. A choice takes effect only
 * after the closing animation, so tests either let the popups settle or look at the state in
 * between on purpose.
 */
#include "game/popup/StartGamePopupScript.h"

#include <gtest/gtest.h>

#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;

struct StarTimeCase {
    int seconds;
    const char* shown;
};

class StarTimeFormatTest : public ::testing::TestWithParam<StarTimeCase> {};

// Minutes are unpadded and seconds padded to two digits: 125 is 2 * 60 + 5 and gives "2:05", while
// 610 gives "10:10".
TEST_P(StarTimeFormatTest, WritesMinutesAndTwoDigitSeconds) {
    EXPECT_EQ(vp::StartGamePopupScript::FormatStarTime(GetParam().seconds), GetParam().shown);
}

// The pairs 59 and 60, and 69 and 70, sit on either side of the change of minute and of the point
// where the padding zero goes away.
INSTANTIATE_TEST_SUITE_P(Times, StarTimeFormatTest,
                         ::testing::Values(StarTimeCase{125, "2:05"}, StarTimeCase{60, "1:00"}, StarTimeCase{45, "0:45"},
                                           StarTimeCase{5, "0:05"}, StarTimeCase{0, "0:00"}, StarTimeCase{59, "0:59"},
                                           StarTimeCase{69, "1:09"}, StarTimeCase{70, "1:10"},
                                           StarTimeCase{610, "10:10"}));

class StartGamePopupScriptTest : public GameplayTest {
protected:
    // Presses inside a frame, then waits out the closing animation the choice waits for.
    void Choose(int action) {
        auto* popup = StartPopup();
        // Lets the opening animation end first, so that the click meets a popup at rest.
        UntilPopupsSettle();
        InFrame([popup, action] { popup->Clicked(action); });
        UntilPopupsSettle();
    }
};

TEST_F(StartGamePopupScriptTest, ALevelShowsItsStarTimesAndNoModePanel) {
    // The last list holds the star times in seconds, which come out below as "2:05", "1:00" and
    // "0:45".
    SetLevel({{"apple", 2}}, 180, 100, 9, 12, 1, {125, 60, 45});
    LoadGame();
    auto* popup = StartPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gameManager, gm);
    EXPECT_EQ(popup->backImage->picture, gm->successBack);
    EXPECT_EQ(popup->starLossWhen[0]->text, "2:05");
    EXPECT_EQ(popup->starLossWhen[1]->text, "1:00");
    EXPECT_EQ(popup->starLossWhen[2]->text, "0:45");
    EXPECT_FALSE(popup->classicInfo->ActiveSelf());
    EXPECT_FALSE(popup->timedInfo->ActiveSelf());
    EXPECT_TRUE(Sounds().empty());
    // A level leaves the star pictures as they are: three hidden here stay hidden when the popup
    // is set up again.
    for (size_t i = 3; i < 6; ++i) popup->stars[i]->SetActive(false);
    popup->Initialize(gm->successBack);
    // The index is printed on failure, since the loop checks six stars with one line.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(popup->stars[i]->ActiveSelf(), i < 3) << i;
}

// Outside level mode the time texts are emptied and the stars hidden, unlike in a level, where the
// stars keep their state.
TEST_F(StartGamePopupScriptTest, ClassicShowsItsPanelAndNoStars) {
    LoadClassic();
    auto* popup = StartPopup();
    for (auto* t : popup->starLossWhen) EXPECT_EQ(t->text, "");
    for (auto* s : popup->stars) EXPECT_FALSE(s->ActiveSelf());
    EXPECT_TRUE(popup->classicInfo->ActiveSelf());
    EXPECT_FALSE(popup->timedInfo->ActiveSelf());
    EXPECT_FALSE(popup->relaxedInfo->ActiveSelf());
}

TEST_F(StartGamePopupScriptTest, TimedShowsItsPanelAndNoStars) {
    LoadTimed();
    auto* popup = StartPopup();
    for (auto* t : popup->starLossWhen) EXPECT_EQ(t->text, "");
    for (auto* s : popup->stars) EXPECT_FALSE(s->ActiveSelf());
    EXPECT_FALSE(popup->classicInfo->ActiveSelf());
    EXPECT_TRUE(popup->timedInfo->ActiveSelf());
}

TEST_F(StartGamePopupScriptTest, RelaxedShowsItsOwnPanelAndNoStarsOrBest) {
    LoadRelaxed();
    auto* popup = StartPopup();
    for (auto* t : popup->starLossWhen) EXPECT_EQ(t->text, "");
    for (auto* s : popup->stars) EXPECT_FALSE(s->ActiveSelf());
    // Stops the test here on a null panel, before the next line dereferences it.
    ASSERT_NE(popup->relaxedInfo, nullptr);
    EXPECT_TRUE(popup->relaxedInfo->ActiveSelf());
    EXPECT_FALSE(popup->classicInfo->ActiveSelf());
    EXPECT_FALSE(popup->timedInfo->ActiveSelf());
    EXPECT_EQ(popup->bestText->text, "");
}

TEST_F(StartGamePopupScriptTest, ActionZeroClosesAndStartsTheGame) {
    SetLevel({{"apple", 2}});
    LoadGame();
    // Drops whatever loading played, so the list compared below holds just the sound of the click.
    ClearSounds();
    auto* popup = StartPopup();
    Choose(0);
    EXPECT_FALSE(IsOpen("StartGamePopup"));
    // The pointer stays usable after closing: the popup's object is deactivated, not destroyed.
    EXPECT_FALSE(popup->sceneObject().ActiveSelf());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_18_Pack2"});
    // Starting the game shows in three places: objects accept clicks, the camera is told and the
    // timer runs.
    EXPECT_TRUE(click->isClickable);
    EXPECT_TRUE(dragCamera->gameStarted);
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
}

TEST_F(StartGamePopupScriptTest, ActionOneGoesBackToTheMenuWithoutStarting) {
    SetLevel({{"apple", 2}});
    LoadGame();
    ClearSounds();
    auto* popup = StartPopup();
    // Starts as true so that the check fails if the lambda never runs.
    bool started = true;
    InFrame([&] {
        popup->Clicked(1);
        // Read in the same frame as the click, while the gameplay scene is still the active one.
        started = timer->timerRunning || click->isClickable;
    });
    EXPECT_FALSE(started);
    UntilPopupsSettle();  // the menu loads once the closing animation has ended
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_18_Pack2"});
    EXPECT_EQ(eng->ActiveScene(), "MenuScene");
}

// An unknown action gives no sound either; the button sound belongs to actions 0 and 1.
TEST_F(StartGamePopupScriptTest, OtherActionsDoNothing) {
    SetLevel({{"apple", 2}});
    LoadGame();
    ClearSounds();
    auto* popup = StartPopup();
    InFrame([popup] { popup->Clicked(3); });
    EXPECT_TRUE(IsOpen("StartGamePopup"));
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(timer->timerRunning);
}

TEST_F(StartGamePopupScriptTest, TheGameStartsOnlyWhenTheClosingAnimationHasEnded) {
    SetLevel({{"apple", 2}});
    LoadGame();
    Frames(30);  // opened
    auto* popup = StartPopup();
    InFrame([popup] { popup->Clicked(0); });
    // Right after the click the popup is still closing and visible, and the timer must not run
    // yet; 30 frames later both have changed.
    EXPECT_FALSE(timer->timerRunning);
    EXPECT_TRUE(popup->sceneObject().ActiveSelf());
    Frames(30);
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_TRUE(click->isClickable);
    EXPECT_FALSE(popup->sceneObject().ActiveSelf());
}

TEST_F(StartGamePopupScriptTest, WithoutTheGameManagerObjectTheOpeningFails) {
    SetLevel({{"apple", 2}});
    LoadGame();
    // Initialize looks the manager up by its object's name on every call, so a rename after
    // loading is enough to make the next call throw, even though the first opening succeeded.
    gm->sceneObject().name = "Elsewhere";
    EXPECT_THROW(StartPopup()->Initialize("x"), std::runtime_error);
}

}  // namespace
