/*
 * Checks the two choices of the return popup on a running level: action 0 resumes the game in the
 * frame of the press, while action 6 leaves for the menu once the popup has closed. Each test
 * calls Pause() first, which plays a level, opens the popup and sets the `popup` pointer that is
 * null until then.
 */
#include "game/popup/ReturnPopup.h"

#include <gtest/gtest.h>

#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;

// A level game paused by the return button.
class ReturnPopupTest : public GameplayTest {
protected:
    void Pause() {
        SetLevel({{"apple", 2}});
        LoadGame();
        Play();  // waits out the start popup's closing animation
        ASSERT_TRUE(timer->timerRunning);
        InFrame([this] { gm->ReturnToMainMenu(); });
        Frames(30);  // opened
        ASSERT_TRUE(IsOpen("ReturnPopup"));
        popup = ReturnPopupCopy();
        // Drops the sounds made on the way here, so a test can compare the whole list with the one
        // button sound.
        ClearSounds();
    }
    vp::ReturnPopup* popup = nullptr;
};

TEST_F(ReturnPopupTest, ActionZeroResumesAtOnceBeforeTheAnimationEnds) {
    Pause();
    InFrame([this] { popup->Clicked(0); });
    EXPECT_TRUE(click->isClickable);
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_TRUE(dragCamera->gameStarted);
    EXPECT_TRUE(popup->sceneObject().ActiveSelf());  // still closing
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_18_Pack2"});
    Frames(30);
    EXPECT_FALSE(popup->sceneObject().ActiveSelf());
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
    EXPECT_FALSE(popup->close);
}

TEST_F(ReturnPopupTest, ActionSixLeavesForTheMenuAfterTheAnimation) {
    Pause();
    InFrame([this] { popup->Clicked(6); });
    EXPECT_TRUE(popup->close);
    EXPECT_FALSE(click->isClickable);
    EXPECT_FALSE(timer->timerRunning);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_18_Pack2"});
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
    // Runs at most 30 frames and stops at the first one that shows another scene, so the exact
    // length of the animation does not matter.
    for (int i = 0; i < 30 && eng->ActiveScene() == "GameplayScene"; ++i) Frames(1);
    EXPECT_EQ(eng->ActiveScene(), "MenuScene");
}

TEST_F(ReturnPopupTest, InitializeShowsTheBackground) {
    Pause();
    popup->Initialize("Images/backgrounds/other");
    EXPECT_EQ(popup->background->picture, "Images/backgrounds/other");
}

}  // namespace
