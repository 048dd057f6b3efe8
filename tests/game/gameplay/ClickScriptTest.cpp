#include "game/gameplay/ClickScript.h"

#include <gtest/gtest.h>

#include "engine/CircleCollider2D.h"
#include "engine/EventSystem.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;

// A level game of two targets on a 9 x 12 field, playing, with the clock held still.
class ClickScriptTest : public GameplayTest {
protected:
    void Begin() {
        frameDt = 0;
        SetLevel({{"apple", 2}, {"cat", 2}});
        LoadGame();
        Play();
        ClearSounds();
    }

    struct Snapshot {
        int finds;
        float clock;
        int left;
        int targetsOnField;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Now() const {
        return {gm->clickedCorrectObjectCount, timer->timeRemaining, gm->howManyCorrObjLeft, LiveCount("apple")};
    }
    // Nothing was judged: no find, no miss, no sound of either.
    void ExpectNothingJudged(const Snapshot& before) {
        EXPECT_EQ(Now(), before);
        EXPECT_EQ(CountSound("Button_12_Pack2"), 0);
        EXPECT_EQ(CountSound("Button_9_Pack2"), 0);
    }
    // The screen centre of a HUD element.
    engine::Vec2 CentreOf(engine::SceneObject* ui) const {
        return ui->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    // An apple shown under the HUD's top bar, where the bar is the only element hit.
    void AppleUnderTheBar() {
        const auto hits = eng->ui().RaycastAll(BarPoint());
        ASSERT_EQ(hits.size(), 1u);
        ASSERT_EQ(hits[0].sceneObject, topBar);
        const engine::Vec3 p = FirstCopy("apple")->transform().Position();
        ShowAt({p.x, p.y}, BarPoint());
    }
};

struct TravelCase {
    engine::Vec2 travel;  // pixels between down and up
    bool taps;
    float pixelsPerPoint = 1;  // a high-density screen judges the travel in points
};

class TapThresholdTest : public ClickScriptTest, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(TapThresholdTest, ATouchTapsOnlyWhenItTravelsLessThan20Points) {
    Begin();
    eng->input().SetPixelsPerPoint(GetParam().pixelsPerPoint);
    const Snapshot before = Now();
    TapObject(FirstCopy("apple"), GetParam().travel);
    if (GetParam().taps) {
        EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
        EXPECT_EQ(LiveCount("apple"), before.targetsOnField - 1);
        EXPECT_EQ(CountSound("Button_12_Pack2"), 1);
    } else {
        ExpectNothingJudged(before);
    }
}

INSTANTIATE_TEST_SUITE_P(Travels, TapThresholdTest,
                         ::testing::Values(TravelCase{{0, 0}, true}, TravelCase{{19.9f, 0}, true},
                                           TravelCase{{0, -19.9f}, true}, TravelCase{{20.0f, 0}, false},
                                           TravelCase{{12, 16}, false},  // 20.0 diagonally
                                           TravelCase{{0, 45}, false},
                                           // a phone at devicePixelRatio 3: 20 CSS pixels are 60 pixels
                                           TravelCase{{45, 0}, true, 3}, TravelCase{{59.9f, 0}, true, 3},
                                           TravelCase{{60, 0}, false, 3}, TravelCase{{36, 48}, false, 3}));

TEST_F(ClickScriptTest, AMissTakesTenSecondsAndPlaysTheMissSound) {
    Begin();
    const float before = timer->timeRemaining;
    TapObject(NonTarget());
    EXPECT_FLOAT_EQ(timer->timeRemaining, before - 10.0f);
    EXPECT_EQ(CountSound("Button_9_Pack2"), 1);
    EXPECT_EQ(gm->clickedCorrectObjectCount, 0);
}

// A window without focus pauses the app; a click on it must not find or miss anything, and a
// finger that was down across the pause does not finish as a tap or a pan.
TEST_F(ClickScriptTest, APausedAppTakesNoTapsOrPansOnTheField) {
    Begin();
    const Snapshot before = Now();
    eng->SetPaused(true);
    TapObject(FirstCopy("apple"));
    TapObject(NonTarget());
    ExpectNothingJudged(before);
    const engine::Vec3 camBefore = camera->transform().Position();
    eng->input().PressFinger(0, ScreenCentre());
    Frames(1);
    eng->input().MoveFinger(0, ScreenCentre() + engine::Vec2{40, 30});
    Frames(1);
    eng->SetPaused(false);
    eng->input().MoveFinger(0, ScreenCentre() + engine::Vec2{60, 40});
    Frames(1);
    eng->input().ReleaseFinger(0, ScreenCentre());
    Frames(2);
    EXPECT_EQ(camera->transform().Position().x, camBefore.x);
    EXPECT_EQ(camera->transform().Position().y, camBefore.y);
    ExpectNothingJudged(before);
    // The pause left the game under the return popup; resumed, the field answers.
    ASSERT_TRUE(IsOpen("ReturnPopup"));
    UntilPopupsSettle();
    InFrame([this] { ReturnPopupCopy()->Press(0); });
    UntilPopupsSettle();
    TapObject(FirstCopy("apple"));
    EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
}

TEST_F(ClickScriptTest, ABareSpotOfTheFieldCallsNothing) {
    Begin();
    const Snapshot before = Now();
    TapWorld({8.6f, 0});  // beyond the filled area (x up to 3.5 + a cell) yet inside the field
    ExpectNothingJudged(before);
}

TEST_F(ClickScriptTest, AFingerLiftedOverAHudButtonDoesNotTap) {
    Begin();
    const Snapshot before = Now();
    const engine::Vec3 p = FirstCopy("apple")->transform().Position();
    ShowAt({p.x, p.y}, CentreOf(returnButton));
    TapScreen(CentreOf(returnButton));
    ExpectNothingJudged(before);
}

// Where the finger lifts decides whether the HUD is in the way, not where it went down.
TEST_F(ClickScriptTest, TheHudCheckIsMadeWhereTheFingerLifts) {
    Begin();
    // Across the top bar's lower edge, below the return button.
    const engine::Rect bar = topBar->GetComponent<engine::RectTransform>()->ScreenRect();
    const float x = CentreOf(returnButton).x;
    const engine::Vec2 inside{x, bar.y + 8};  // 16 pixels apart: still a tap
    const engine::Vec2 outside{x, bar.y - 8};
    ASSERT_FALSE(eng->ui().RaycastAll(inside).empty());
    ASSERT_TRUE(eng->ui().RaycastAll(outside).empty());

    // Down on the field, lifted over the bar: no tap.
    const Snapshot before = Now();
    const engine::Vec3 p = FirstCopy("apple")->transform().Position();
    ShowAt({p.x, p.y}, outside);
    TapScreen(outside, inside - outside);
    ExpectNothingJudged(before);

    // Down over the bar, lifted below it on the field: a tap where the finger went down.
    ShowAt({p.x, p.y}, inside);
    TapScreen(inside, outside - inside);
    EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
}

// The tapped world point is the one under the finger when it went down, even if the view moves
// before it lifts.
TEST_F(ClickScriptTest, TheTapHitsWhatWasUnderTheFingerWhenItWentDown) {
    Begin();
    dragCamera->SetEnabled(false);  // the view moves by other means, not by this finger
    const engine::Vec3 p = FirstCopy("apple")->transform().Position();
    ShowAt({p.x, p.y}, ScreenCentre());
    eng->input().PressFinger(0, ScreenCentre());
    Frames(1);
    ShowAt({8.6f, 0}, ScreenCentre());  // a bare spot of the field under the finger now
    eng->input().ReleaseFinger(0);
    Frames(2);
    EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
}

TEST_F(ClickScriptTest, AFingerLiftedOverANonFunctionalDecorationTaps) {
    Begin();
    click->nonFunctionalUIElements = std::vector<engine::SceneObject*>{topBar};
    AppleUnderTheBar();
    TapScreen(BarPoint());
    EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
}

TEST_F(ClickScriptTest, WithoutTheListEveryUiElementBlocks) {
    Begin();
    ASSERT_FALSE(click->nonFunctionalUIElements.has_value());  // as the scene has it
    const Snapshot before = Now();
    AppleUnderTheBar();
    TapScreen(BarPoint());
    ExpectNothingJudged(before);
}

TEST_F(ClickScriptTest, AnEmptyListExemptsNoElement) {
    Begin();
    click->nonFunctionalUIElements = std::vector<engine::SceneObject*>{};
    AppleUnderTheBar();
    TapScreen(BarPoint());
    EXPECT_EQ(gm->clickedCorrectObjectCount, 0);  // the bar is not listed, so it blocks
}

TEST_F(ClickScriptTest, TapsBeforeTheStartPopupClosesCallNothing) {
    frameDt = 0;
    SetLevel({{"apple", 2}, {"cat", 2}});
    LoadGame();
    ClearSounds();
    const Snapshot before = Now();
    TapObject(FirstCopy("apple"));
    ExpectNothingJudged(before);
    EXPECT_FALSE(click->isClickable);
}

TEST_F(ClickScriptTest, TapsDuringTheReturnPopupCallNothing) {
    Begin();
    InFrame([this] { gm->ReturnToMainMenu(); });
    ASSERT_TRUE(IsOpen("ReturnPopup"));
    const Snapshot before = Now();
    TapObject(FirstCopy("apple"));
    EXPECT_EQ(Now(), before);
}

TEST_F(ClickScriptTest, TapsAfterTheGameEndedCallNothing) {
    Begin();
    timer->timeRemaining = 0;
    frameDt = FRAME;
    Frames(1);  // the time-out
    ASSERT_TRUE(IsOpen("LostPopup"));
    frameDt = 0;
    const Snapshot before = Now();
    TapObject(FirstCopy("apple"));
    EXPECT_EQ(Now(), before);
}

TEST_F(ClickScriptTest, ATouchThatHadASecondFingerBesideItNeverTaps) {
    Begin();
    const int apples = LiveCount("apple");
    // Finger 0 rests on an apple while finger 1 comes and goes far away: a pinch, not a tap.
    const engine::Vec3 p = FirstCopy("apple")->transform().Position();
    ShowAt({p.x, p.y}, ScreenCentre());
    eng->input().PressFinger(0, ScreenCentre());
    eng->input().PressFinger(1, {100, 300});
    Frames(1);
    eng->input().MoveFinger(1, {400, 700});
    Frames(1);
    eng->input().ReleaseFinger(1);
    Frames(1);
    eng->input().ReleaseFinger(0);
    Frames(2);
    EXPECT_EQ(gm->clickedCorrectObjectCount, 0);

    // Finger 1 taps the apple while finger 0 drags: neither is a tap.
    ShowAt({p.x, p.y}, ScreenCentre());
    eng->input().PressFinger(0, {100, 300});
    Frames(1);
    eng->input().PressFinger(1, ScreenCentre());
    Frames(1);
    eng->input().ReleaseFinger(1);
    Frames(1);
    eng->input().MoveFinger(0, {100, 360});
    Frames(1);
    eng->input().ReleaseFinger(0);
    Frames(2);
    EXPECT_EQ(gm->clickedCorrectObjectCount, 0);

    // One finger alone taps as ever.
    ShowAt({p.x, p.y}, ScreenCentre());
    eng->input().PressFinger(0, ScreenCentre());
    Frames(1);
    eng->input().ReleaseFinger(0);
    Frames(2);
    EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
    EXPECT_EQ(LiveCount("apple"), apples - 1);
}

TEST_F(ClickScriptTest, ACancelledTouchNeverTaps) {
    Begin();
    const Snapshot before = Now();
    const engine::Vec3 p = FirstCopy("apple")->transform().Position();
    ShowAt({p.x, p.y}, ScreenCentre());
    eng->input().PressFinger(0, ScreenCentre());
    Frames(1);
    eng->input().CancelFinger(0);
    Frames(3);
    ExpectNothingJudged(before);
}

TEST_F(ClickScriptTest, WithoutTheTouchControllerNoTapIsEverMade) {
    WriteAsset("Config/TarnUtilsSettings.xml",
               "<TarnUtilsSettings><useTouchController>false</useTouchController>"
               "<languages><string>en</string></languages></TarnUtilsSettings>");
    Begin();
    const Snapshot before = Now();
    TapObject(FirstCopy("apple"));
    ExpectNothingJudged(before);
    EXPECT_EQ(kit_util::TouchController::touchCount, 0);
}

TEST_F(ClickScriptTest, TwoCopiesUnderOneTapCountOneFind) {
    Begin();
    auto copies = LiveCopies("apple");
    ASSERT_GE(copies.size(), 2u);
    const int apples = LiveCount("apple");
    const engine::Vec3 p = copies[0]->transform().Position();
    copies[1]->transform().SetPosition({p.x + 0.05f, p.y, 0});
    TapWorld({p.x, p.y});
    EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
    EXPECT_EQ(LiveCount("apple"), apples - 1);
    EXPECT_EQ(gm->howManyCorrObjLeft, 1);
}

TEST_F(ClickScriptTest, AColliderWithoutObjectDropsTheTapWhenItComesFirst) {
    Begin();
    const engine::Vec3 p = FirstCopy("apple")->transform().Position();
    engine::SceneObject* marker = eng->CreateObject("Marker");
    marker->transform().SetPosition(p);
    marker->AddComponent<engine::SpriteRenderer>()->sortingOrder = 5;  // drawn over the objects
    marker->AddComponent<engine::CircleCollider2D>()->radius = 0.1f;
    const Snapshot before = Now();
    TapWorld({p.x, p.y});
    ExpectNothingJudged(before);

    // Below the objects it comes after the find, which counts.
    marker->GetComponent<engine::SpriteRenderer>()->sortingOrder = -5;
    TapWorld({p.x, p.y});
    EXPECT_EQ(gm->clickedCorrectObjectCount, 1);
}

}  // namespace

namespace {

// A finger that went down while taps were off (under a popup) and is lifted after they came back
// on taps nothing: the release belongs to a touch the field never saw begin.
TEST_F(ClickScriptTest, AReleaseWithoutASeenStartTapsNothing) {
    Begin();
    const Snapshot before = Now();
    const auto* apple = FirstCopy("apple");
    ShowAt({apple->transform().Position().x, apple->transform().Position().y}, ScreenCentre());
    gm->clickScript->isClickable = false;
    eng->input().PressFinger(0, ScreenCentre());
    Frames(2);
    gm->clickScript->isClickable = true;
    eng->input().ReleaseFinger(0);
    Frames(2);
    ExpectNothingJudged(before);
}

}  // namespace
