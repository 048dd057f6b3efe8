// The free slow hint, through the HUD's button: its circle around a copy of the current target,
// closing in over 15 s of play without moving the camera; the arrow toward a copy off screen;
// finding the copy as an ordinary find; the recharge over 60 s of play; no coins, no rule changed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/HintButton.h"
#include "game/gameplay/SlowHint.h"
#include "game/gameplay/SpotlightView.h"
#include "game/manager/GameManagerScript.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;
using vc::GameMode;

class SlowHintTest : public GameplayTest {
protected:
    void Begin(float width = 9, float height = 12, int objects = 100) {
        frameDt = 0;
        SetLevel({{"apple", 2}, {"cat", 2}}, 120, objects, width, height);
        LoadGame();
        hint = gm->GetComponent<gp::SlowHint>();
        ASSERT_NE(hint, nullptr);
        view = eng->FindObjectOfType<gp::SpotlightView>();
        ASSERT_NE(view, nullptr);
        button = eng->FindByName("Hint");
        ASSERT_NE(button, nullptr);
        Play();
        frameDt = 0.25f;
    }
    // The hint's button, tapped where a finger would.
    void TapHint() { TapScreen(button->GetComponent<engine::RectTransform>()->ScreenRect().Center()); }
    std::string Label() const { return button->GetComponentInChildren<engine::Text>()->text; }
    // Seconds of play, a frame of frameDt at a time.
    void PlayFor(float seconds) { Frames(static_cast<int>(std::lround(seconds / frameDt))); }

    gp::SlowHint* hint = nullptr;
    gp::SpotlightView* view = nullptr;
    engine::SceneObject* button = nullptr;
};

TEST_F(SlowHintTest, TheButtonLightsACircleAroundACopyThatClosesInWithoutMovingTheCamera) {
    Begin();
    SetCoins(700);
    const float clock = timer->timeRemaining;
    EXPECT_TRUE(hint->Ready());
    EXPECT_EQ(Label(), "Free");
    const engine::Vec3 before = camera->transform().Position();
    frameDt = 0;
    TapHint();
    ASSERT_TRUE(hint->Active());
    ASSERT_NE(hint->Copy(), nullptr);
    EXPECT_EQ(hint->Copy()->ID(), Target());
    EXPECT_FLOAT_EQ(manager->CoinSystem()->Coins(), 700.0f) << "the hint is free";
    EXPECT_FLOAT_EQ(timer->timeRemaining, clock) << "asking for the hint costs no time";

    // Over 15 s of play the circle closes in on the copy, always holding it; the camera stays.
    frameDt = 0.25f;
    const engine::Vec2 copy = hint->Copy()->transform().Position().xy();
    float last = hint->Radius();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        ASSERT_TRUE(hint->Active());
        EXPECT_LE(hint->Radius(), last);
        EXPECT_LE((hint->Centre() - copy).Length(), hint->Radius() + 1e-4f);
        last = hint->Radius();
    }
    EXPECT_FLOAT_EQ(hint->Progress(), 1.0f);
    EXPECT_LT((hint->Centre() - copy).Length(), 1e-4f) << "at the end the circle is on the copy";
    EXPECT_LT(hint->Radius(), 1.0f) << "the copy stands alone";
    EXPECT_EQ(camera->transform().Position().x, before.x);
    EXPECT_EQ(camera->transform().Position().y, before.y);
    // Drawn: the veil's hole is round the copy on screen, the rest of the screen veiled.
    const engine::Rect hole = view->HoleRect();
    const engine::Vec2 onScreen = ScreenOf(copy);
    EXPECT_NEAR(hole.Center().x, onScreen.x, 1.5f);
    EXPECT_NEAR(hole.Center().y, onScreen.y, 1.5f);
    for (engine::Image* v : view->veil) ASSERT_NE(v, nullptr);
    EXPECT_TRUE(view->veil[0]->sceneObject().ActiveSelf());
    EXPECT_FALSE(view->ArrowShown());
}

TEST_F(SlowHintTest, FindingTheCopyIsAnOrdinaryFindAndEndsTheCircle) {
    Begin();
    frameDt = 0;
    TapHint();
    ASSERT_TRUE(hint->Active());
    const std::string target = Target();
    const int left = gm->howManyCorrObjLeft;
    TapObject(hint->Copy());
    EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
    EXPECT_EQ(gm->howManyCorrObjLeft, left - 1);
    EXPECT_EQ(CountSound("Button_12_Pack2"), 1);
    EXPECT_FALSE(hint->Active());
    EXPECT_FALSE(view->hole->sceneObject().ActiveSelf()) << "the veil goes with the circle";
    EXPECT_EQ(Target(), target);
}

TEST_F(SlowHintTest, ACompletedTargetEndsTheCircleOnTheOtherCopy) {
    Begin();
    frameDt = 0;
    TapHint();
    const gp::ObjectScript* hinted = hint->Copy();
    ASSERT_NE(hinted, nullptr);
    // The other copy found first, then the hinted one: the target is done, the next one shows.
    for (gp::ObjectScript* c : LiveCopies(Target()))
        if (c != hinted) TapObject(c);
    ASSERT_TRUE(hint->Active());
    TapObject(hint->Copy());
    EXPECT_EQ(gm->whichCorrectObject, 1);
    EXPECT_FALSE(hint->Active());
}

TEST_F(SlowHintTest, ItChargesOverSixtySecondsOfPlayOnlyAndShowsTheTimeLeft) {
    Begin();
    frameDt = 0;
    TapHint();
    EXPECT_FALSE(hint->Ready());
    EXPECT_FALSE(button->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(Label(), "1:00");
    // A second tap while it charges does nothing.
    TapHint();
    EXPECT_FLOAT_EQ(hint->RechargeLeft(), gp::SlowHint::RECHARGE_SECONDS);
    frameDt = 0.25f;
    PlayFor(20);
    EXPECT_EQ(Label(), "0:40");
    // Paused under the return popup: nothing charges.
    InFrame([this] { gm->ReturnToMainMenu(); });
    UntilPopupsSettle();
    PlayFor(30);
    EXPECT_NEAR(hint->RechargeLeft(), 40.0f, 0.3f);
    EXPECT_TRUE(hint->Active()) << "a pause holds the circle";
    InFrame([this] { ReturnPopupCopy()->Press(0); });
    UntilPopupsSettle();
    PlayFor(41);
    EXPECT_TRUE(hint->Ready() || hint->Active());
    EXPECT_FLOAT_EQ(hint->RechargeLeft(), 0.0f);
    EXPECT_EQ(Label(), "Free");
}

TEST_F(SlowHintTest, ACopyOffScreenIsShownByAnArrowAtTheEdgeOfTheField) {
    Begin(18, 23, 300);
    frameDt = 0;
    TapHint();
    ASSERT_TRUE(hint->Active());
    const engine::Vec2 copy = hint->Copy()->transform().Position().xy();
    // The view as far from the copy as the field allows.
    dragCamera->LookAt({copy.x > 0 ? gm->minX : gm->maxX, copy.y > 0 ? gm->minY : gm->maxY});
    Frames(1);
    const engine::Vec2 centre = ScreenOf(hint->Centre());
    const engine::Rect clear = dragCamera->ClearScreenRect();
    const bool outside = centre.x < clear.x || centre.x > clear.x + clear.w || centre.y < clear.y || centre.y > clear.y + clear.h;
    ASSERT_TRUE(outside) << "the field is too small for this test";
    ASSERT_TRUE(view->ArrowShown());
    const engine::Rect arrow = view->arrow->rectTransform().ScreenRect();
    EXPECT_GE(arrow.x, clear.x);
    EXPECT_LE(arrow.x + arrow.w, clear.x + clear.w);
    // It points from the clear part's middle toward the circle.
    const engine::Vec2 mid = clear.Center(), toward = centre - mid, at = arrow.Center() - mid;
    EXPECT_GT(toward.x * at.x + toward.y * at.y, 0.9f * toward.Length() * at.Length());
}

TEST_F(SlowHintTest, AWinWithTheHintPaysAndScoresAsAnyWin) {
    Begin();
    SetCoins(0);
    frameDt = 0;
    TapHint();
    ASSERT_TRUE(hint->Active());
    TapObject(hint->Copy());
    for (int i = 0; i < 10 && gm->Playing(); ++i) FindOne();
    ASSERT_TRUE(gm->isGameWon);
    EXPECT_EQ(gm->payout, 350);
    EXPECT_EQ(gm->starsEarned, 3) << "no time passed";
    EXPECT_FLOAT_EQ(manager->CoinSystem()->Coins(), 350.0f);
    EXPECT_FALSE(hint->Active());
}

}  // namespace
