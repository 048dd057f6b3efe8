/*
 * Checks the game clock at three levels: its text format alone, its operations called by hand, and
 * whole frames of a running level in which it ends the game. The frame tests set frameDt to choose
 * how far a step moves the clock, with zero to hold it still while frames run. Their central rule
 * is that a countdown is lost only by a step of the clock that finds the time below zero, not by
 * the change that put it there. The last tests cover the hearts and the shared life count, which
 * work without a clock.
 */
#include "game/gameplay/TimerScript.h"

#include <gtest/gtest.h>

#include "game/gameplay/HealthHolder.h"
#include "game/gameplay/PlayerScoreScript.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;

struct FormatCase {
    float seconds;
    const char* shown;
};

class ClockFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ClockFormatTest, ShowsWholeMinutesAndSecondsInAtLeastTwoDigits) {
    EXPECT_EQ(gp::TimerScript::Format(GetParam().seconds), GetParam().shown) << GetParam().seconds;
}

// Seconds are cut, not rounded, so 59.99 stays at 00:59. Minutes never roll over into hours: 6000
// / 60 = 100 takes three digits.
INSTANTIATE_TEST_SUITE_P(Values, ClockFormatTest,
                         ::testing::Values(FormatCase{75.9f, "01:15"}, FormatCase{5.0f, "00:05"},
                                           FormatCase{3600.0f, "60:00"}, FormatCase{6000.0f, "100:00"},
                                           FormatCase{0.0f, "00:00"}, FormatCase{59.99f, "00:59"},
                                           FormatCase{60.0f, "01:00"}));

// A level game of 120 seconds, playing.
class TimerScriptTest : public GameplayTest {
protected:
    void Begin() {
        SetLevel({{"apple", 2}, {"cat", 2}});
        LoadGame();
        Play();
    }
};

TEST_F(TimerScriptTest, TheOperationsSetStartAndShiftTheClock) {
    Begin();
    timer->StopTimer();
    timer->SetGameTime(33);
    EXPECT_EQ(timer->timeRemaining, 33.0f);
    timer->AddExtraTime(5);
    timer->AddExtraTime(-2);
    timer->DecrementTime();
    // 33 + 5 - 2 = 36, and DecrementTime takes off 10, which leaves 26.
    EXPECT_EQ(timer->timeRemaining, 26.0f);
    timer->Resume(false);
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_FALSE(timer->isUpTimer);
    // Starting upwards resets the value to zero, unlike Resume, which sets the direction and lets
    // the clock run on.
    timer->StartGameTime(true);
    EXPECT_EQ(timer->timeRemaining, 0.0f);
    EXPECT_TRUE(timer->isUpTimer);
    timer->StopTimer();
    timer->StartGameTime(false);  // keeps the value and the direction
    EXPECT_EQ(timer->timeRemaining, 0.0f);
    EXPECT_TRUE(timer->isUpTimer);
    EXPECT_TRUE(timer->timerRunning);
}

TEST_F(TimerScriptTest, ACountDownFollowsTheFrameTimeAndShowsIt) {
    Begin();
    const float start = timer->timeRemaining;
    // The 64 frames add up to one second, so a clock that started at 120 shows 119 as 01:59.
    Frames(64);
    EXPECT_FLOAT_EQ(timer->timeRemaining, start - 1.0f);
    EXPECT_EQ(clockText->text, "01:59");
}

TEST_F(TimerScriptTest, AStoppedClockStillShowsItsValue) {
    Begin();
    timer->StopTimer();
    timer->timeRemaining = 75.9f;
    Frames(3);
    EXPECT_EQ(timer->timeRemaining, 75.9f);
    // The text is refreshed in each frame whether or not the clock runs, so a value written from
    // outside still appears.
    EXPECT_EQ(clockText->text, "01:15");
}

TEST_F(TimerScriptTest, AMissWithHalfASecondLeftGoesNegativeAndIsLostAtTheNextStep) {
    Begin();
    // With no frame time, the miss alone changes the clock: 0.5 - 10 = -9.5.
    frameDt = 0;
    timer->timeRemaining = 0.5f;
    // The miss judged after the clock's step in this frame, as the tap hands it to the controller.
    const engine::Vec3 p = NonTarget()->transform().Position();
    InFrame([this, p] { gm->ManageClick(eng->physics().CircleCastAll({p.x, p.y}, 0.05f, {0, 0})); });
    EXPECT_EQ(timer->timeRemaining, -9.5f);
    // Minutes and seconds are each rounded down: -9.5 / 60 becomes -1 and the remainder -9.5
    // becomes -10, so both parts carry a sign.
    EXPECT_EQ(clockText->text, "-01:-10");
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_FALSE(timer->isTimerFinished);
    EXPECT_FALSE(IsOpen("LostPopup"));

    frameDt = FRAME;
    Frames(1);
    // The losing step sets the value back to zero, so the final display is 00:00 and not a
    // negative time.
    EXPECT_EQ(timer->timeRemaining, 0.0f);
    EXPECT_TRUE(timer->isTimerFinished);
    EXPECT_FALSE(timer->timerRunning);
    EXPECT_FALSE(gm->isGameWon);
    EXPECT_TRUE(IsOpen("LostPopup"));
    EXPECT_FALSE(click->isClickable);
    EXPECT_FALSE(dragCamera->gameStarted);
    EXPECT_EQ(clockText->text, "00:00");
    EXPECT_EQ(eng->prefs().GetString("Status_1"), "false");
}

// In the scene the tap is judged before the clock steps, so the step of the same frame ends it.
TEST_F(TimerScriptTest, AMissTappedWithHalfASecondLeftIsLostByTheClocksStepInThatFrame) {
    Begin();
    frameDt = 0;
    timer->timeRemaining = 0.5f;
    const engine::Vec3 p = NonTarget()->transform().Position();
    // Brings the object under the centre of the screen, where the finger then presses, so the tap
    // goes through the real input path.
    ShowAt({p.x, p.y}, ScreenCentre());
    eng->input().PressFinger(0, ScreenCentre());
    Frames(1);
    eng->input().ReleaseFinger(0);
    Frames(1);
    EXPECT_EQ(timer->timeRemaining, 0.0f);
    EXPECT_TRUE(timer->isTimerFinished);
    EXPECT_FALSE(gm->isGameWon);
    EXPECT_TRUE(IsOpen("LostPopup"));
    EXPECT_EQ(clockText->text, "00:00");  // the clock held still: only the miss took its half second
}

TEST_F(TimerScriptTest, ACountDownThatReachesExactlyZeroIsLostOnTheNextStep) {
    Begin();
    // Quarters are exact in binary, so two steps from 0.5 land on 0.0 itself. Zero still counts as
    // running; the third step goes below it and loses the game.
    frameDt = 0.25f;
    timer->timeRemaining = 0.5f;
    Frames(2);
    EXPECT_EQ(timer->timeRemaining, 0.0f);
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_FALSE(IsOpen("LostPopup"));
    Frames(1);
    EXPECT_FALSE(timer->timerRunning);
    EXPECT_TRUE(timer->isTimerFinished);
    EXPECT_TRUE(IsOpen("LostPopup"));
}

TEST_F(TimerScriptTest, TheClockFollowsTheTimeScale) {
    Begin();
    const float start = timer->timeRemaining;
    eng->time.timeScale = 0;
    // Ten frames pass with their usual length, but a time scale of zero makes each of them worth
    // nothing to the clock.
    Frames(10);
    EXPECT_EQ(timer->timeRemaining, start);
    eng->time.timeScale = 1;
}

class HealthHolderTest : public GameplayTest {};

TEST_F(HealthHolderTest, DestroyHeartRemovesTheLastHeartAndSaysWhenNoneIsLeft) {
    auto* holder = eng->CreateObject("Hearts")->AddComponent<gp::HealthHolder>();
    engine::SceneObject* a = eng->CreateObject("Heart1");
    engine::SceneObject* b = eng->CreateObject("Heart2");
    holder->hearts = {a, b};
    // A Ref compares equal to null once its object is destroyed, while the plain pointers a and b
    // would keep their old addresses.
    engine::Ref<engine::SceneObject> ra = a, rb = b;
    EXPECT_FALSE(holder->DestroyHeart());
    EXPECT_EQ(rb, nullptr);
    EXPECT_NE(ra, nullptr);
    EXPECT_TRUE(log.Contains("HealthHolder: hearts length:1", engine::LogLevel::Info));
    log.Clear();
    EXPECT_TRUE(holder->DestroyHeart());
    EXPECT_EQ(ra, nullptr);
    EXPECT_TRUE(log.Contains("HealthHolder: hearts length:0", engine::LogLevel::Info));
    log.Clear();
    // With no hearts left, the call still answers true, but it removes nothing and logs nothing.
    EXPECT_TRUE(holder->DestroyHeart());
    EXPECT_FALSE(log.Contains("HealthHolder"));
}

TEST_F(HealthHolderTest, APlayerScoreStartsWithThreeLivesAndNoSuccess) {
    // These values are static and outlive any one component, so they are first set away from the
    // defaults to prove that a new component resets them.
    gp::PlayerScoreScript::SetPlayerLifeCount(1);
    gp::PlayerScoreScript::SetIsSuccess(true);
    eng->CreateObject("Score")->AddComponent<gp::PlayerScoreScript>();
    EXPECT_EQ(gp::PlayerScoreScript::PlayerLifeCount(), 3);
    EXPECT_FALSE(gp::PlayerScoreScript::IsSuccess());
}

}  // namespace
