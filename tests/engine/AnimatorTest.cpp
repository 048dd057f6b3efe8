/*
 * Drives an Animator through engine ticks and checks which state it is in, how far that state has
 * run, and the scale and alpha it writes out. Most tests share a fixture with a ready-made popup.
 * The later ones build bare animators with their own states, to check timing between states,
 * missing states and instant states. Time moves only through Engine::Tick, so each result follows
 * from the number of frames and their length. Scale is read from the object's transform, while
 * alpha arrives through a hook or a CanvasGroup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {

// A binary fraction, so sums of frame times are exact.
constexpr float DT = 0.0625f;

// The member order matters: engine must exist before popup is created from it. alpha starts at -1,
// a value no popup state produces, so a hook that was not called shows up in the checks.
struct AnimatorFixture : ::testing::Test {
    Engine engine;
    SceneObject* popup = engine.CreateObject("WonPopup");
    Animator* anim = nullptr;
    float alpha = -1;

    void SetUp() override {
        Engine::BuildScope scope(engine);  // wire before OnEnable, as scene data does
        anim = popup->AddComponent<Animator>();
        anim->alphaTarget = [this](float a) { alpha = a; };
        // The states are added inside the build scope too, so when the scope closes and OnEnable
        // runs, the default state "Open" is there to enter.
        Animator::AddPopupStates(*anim);
    }
    void Ticks(int n, float dt = DT) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }
    float ScaleX() const { return popup->transform().LocalScale().x; }
};

TEST_F(AnimatorFixture, OpenEntersOnEnableAndHoldsAtFullSizeAndAlpha) {
    EXPECT_TRUE(anim->IsInState("Open"));
    EXPECT_FLOAT_EQ(ScaleX(), 0.85f);  // the first values show at once
    EXPECT_FLOAT_EQ(alpha, 0);
    // Two frames make 0.125 s, so the state must be under way but not finished.
    Ticks(2);
    EXPECT_GT(alpha, 0);
    EXPECT_LT(anim->NormalizedTime(), 1);
    Ticks(2);  // 0.25 s
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1);
    EXPECT_FLOAT_EQ(ScaleX(), 1);
    EXPECT_FLOAT_EQ(alpha, 1);
    // Another 1.25 s must change nothing: Open leads to no other state and holds its last values.
    Ticks(20);
    EXPECT_EQ(anim->CurrentStateName(), "Open");
    EXPECT_FLOAT_EQ(ScaleX(), 1);
}

TEST_F(AnimatorFixture, OpenOvershootsButAlphaStaysInRange) {
    // Forty frames of 0.005 s cover 0.2 s, still inside the 0.25 s opening, and are fine enough to
    // catch the short peak above full size. Alpha must not follow the scale past 1.
    float maxScale = 0;
    for (int i = 0; i < 40; ++i) {
        engine.Tick(0.005f);
        maxScale = std::max(maxScale, ScaleX());
        EXPECT_GE(alpha, 0);
        EXPECT_LE(alpha, 1);
    }
    EXPECT_GT(maxScale, 1.0f);  // the pop of an ease-out-back
}

TEST_F(AnimatorFixture, CloseLeadsToClosedWhenItsTweenEnds) {
    // Lets Open finish first, so Close starts from a popup that is fully shown.
    Ticks(4);
    ASSERT_TRUE(anim->Play("Close"));
    EXPECT_TRUE(anim->IsInState("Close"));
    EXPECT_FLOAT_EQ(alpha, 1);
    // 0.2 s at 0.02 s a frame: ten frames add up a hair short in floats and must still end it.
    Ticks(9, 0.02f);
    EXPECT_TRUE(anim->IsInState("Close"));
    EXPECT_GT(alpha, 0);
    Ticks(1, 0.02f);
    EXPECT_TRUE(anim->IsInState("Closed"));
    EXPECT_FLOAT_EQ(alpha, 0);
    EXPECT_FLOAT_EQ(ScaleX(), 0.85f);
    Ticks(10);
    EXPECT_TRUE(anim->IsInState("Closed"));
}

TEST_F(AnimatorFixture, PopupStatesRunAtTimeScaleZeroButNotWhilePaused) {
    // Popup states run on unscaled time, so 4 x 0.05 s still completes the 0.2 s Close and moves
    // on to Closed.
    engine.time.timeScale = 0;
    anim->Play("Close");
    Ticks(4, 0.05f);
    EXPECT_TRUE(anim->IsInState("Closed"));

    anim->Play("Open");
    engine.SetPaused(true);  // the app in the background: no time at all
    Ticks(10);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
}

TEST_F(AnimatorFixture, ScaledAnimatorStandsStillAtTimeScaleZero) {
    // With scaled time, ten frames at scale 0 add nothing to the state time. Once the scale is
    // back at 1, 0.2 s is enough to reach Closed.
    anim->useUnscaledTime = false;
    engine.time.timeScale = 0;
    anim->Play("Close");
    Ticks(10);
    EXPECT_TRUE(anim->IsInState("Close"));
    EXPECT_FLOAT_EQ(anim->StateTime(), 0);
    engine.time.timeScale = 1;
    Ticks(4, 0.05f);
    EXPECT_TRUE(anim->IsInState("Closed"));
}

TEST_F(AnimatorFixture, UnknownStateIsOneWarningAndNothingChanges) {
    // Moves the state time off zero, so a failed Play that restarted Open would be caught by the
    // comparison at the end.
    Ticks(2);
    const float t = anim->StateTime();
    Log::Capture log;
    EXPECT_FALSE(anim->Play("Bounce"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("\"Bounce\"", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("'WonPopup'", LogLevel::Warning));
    EXPECT_TRUE(anim->IsInState("Open"));
    EXPECT_FLOAT_EQ(anim->StateTime(), t);
}

TEST_F(AnimatorFixture, ReenablingEntersTheDefaultStateFromItsStart) {
    anim->Play("Close");
    Ticks(4, 0.05f);
    ASSERT_TRUE(anim->IsInState("Closed"));
    // Switching the object off and on runs OnEnable again, which must drop Closed and enter Open
    // at time 0 with its first alpha showing before any tick.
    popup->SetActive(false);
    popup->SetActive(true);
    EXPECT_TRUE(anim->IsInState("Open"));
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
    EXPECT_FLOAT_EQ(alpha, 0);
}

TEST(AnimatorTest, WithoutAHookAlphaGoesToTheObjectsCanvasGroup) {
    Engine engine;
    SceneObject* popup = engine.CreateObject("SettingsPopup");
    auto* group = popup->AddComponent<CanvasGroup>();
    auto* anim = popup->AddComponent<Animator>();
    // No build scope here: the animator was enabled before it had any states, so the test enters
    // one itself with Play.
    Animator::AddPopupStates(*anim);
    anim->Play("Close");
    // Play applies the first values of Close at once, without waiting for a tick.
    EXPECT_FLOAT_EQ(group->alpha, 1);
    for (int i = 0; i < 4; ++i) engine.Tick(0.05f);
    EXPECT_TRUE(anim->IsInState("Closed"));
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST(AnimatorTest, NextStateStartsWithTheTimeLeftOver) {
    Engine engine;
    auto* anim = engine.CreateObject("o")->AddComponent<Animator>();
    float alpha = -1;
    anim->alphaTarget = [&](float a) { alpha = a; };
    // The optional fourth value is the scale range, the fifth the alpha range, and the last names
    // the state that follows. An empty name means the state holds at its end.
    anim->AddState({"A", 0.1f, Ease::Linear, std::nullopt, TweenRange<float>{0, 0}, "B"});
    anim->AddState({"B", 0.25f, Ease::Linear, std::nullopt, TweenRange<float>{0, 1}, ""});
    anim->Play("A");
    engine.Tick(DT);
    EXPECT_TRUE(anim->IsInState("A"));
    engine.Tick(DT);  // 0.125 s: A ended 0.025 s ago
    EXPECT_TRUE(anim->IsInState("B"));
    EXPECT_NEAR(anim->StateTime(), 0.025f, 1e-6f);
    // B has run 0.025 s of its 0.25 s, a tenth, so its linear 0 to 1 alpha stands at 0.1.
    EXPECT_NEAR(alpha, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(anim->transform().LocalScale().x, 1);  // no scale range: scale untouched
}

TEST(AnimatorTest, StateEnteredDuringAFrameCountsTimeFromTheNextFrame) {
    struct Starter : Component {
        Animator* anim = nullptr;
        void Update() override {
            // frameCount is 1 in the first tick, so the state is entered in the middle of the
            // second.
            if (engine().time.frameCount == 2) anim->Play("A");
        }
    };
    // The starter's Update before and after the animator's: either way the entering frame must
    // not count.
    for (bool starterFirst : {true, false}) {
        SCOPED_TRACE(starterFirst ? "starter first" : "animator first");
        Engine engine;
        // Creation order sets the update order, so the starter is made either before the animator
        // or, further down, after it.
        Starter* starter = starterFirst ? engine.CreateObject("starter")->AddComponent<Starter>() : nullptr;
        auto* anim = engine.CreateObject("o")->AddComponent<Animator>();
        anim->AddState({"A", 0.25f, Ease::Linear, std::nullopt, std::nullopt, ""});
        if (!starter) starter = engine.CreateObject("starter")->AddComponent<Starter>();
        starter->anim = anim;
        engine.Tick(DT);
        engine.Tick(DT);
        EXPECT_TRUE(anim->IsInState("A"));
        EXPECT_FLOAT_EQ(anim->StateTime(), 0);
        engine.Tick(DT);
        EXPECT_FLOAT_EQ(anim->StateTime(), DT);
    }
}

TEST(AnimatorTest, MissingNextStateWarnsOnceAndHolds) {
    Engine engine;
    auto* anim = engine.CreateObject("panel")->AddComponent<Animator>();
    // "Closed" is never added, so the state has nowhere to go when it ends.
    anim->AddState({"Close", 0.1f, Ease::Linear, std::nullopt, std::nullopt, "Closed"});
    anim->Play("Close");
    Log::Capture log;
    // Ten frames reach 0.625 s, long past the 0.1 s end, so a warning repeated on each frame would
    // show in the count.
    for (int i = 0; i < 10; ++i) engine.Tick(DT);
    EXPECT_TRUE(anim->IsInState("Close"));
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("\"Closed\"", LogLevel::Warning));
}

TEST(AnimatorTest, RingOfInstantStatesDoesNotHangAFrame) {
    Engine engine;
    auto* anim = engine.CreateObject("o")->AddComponent<Animator>();
    // A and B have no length and lead to each other, so following the chain until some time is
    // used up would never finish. The test only needs Tick to return; which of the two states it
    // stops in is left open.
    anim->AddState({"A", 0, Ease::Linear, std::nullopt, std::nullopt, "B"});
    anim->AddState({"B", 0, Ease::Linear, std::nullopt, std::nullopt, "A"});
    anim->Play("A");
    engine.Tick(DT);
    EXPECT_TRUE(anim->IsInState("A") || anim->IsInState("B"));
}

TEST(AnimatorTest, NoStateYet) {
    Engine engine;
    auto* anim = engine.CreateObject("o")->AddComponent<Animator>();
    engine.Tick(DT);
    EXPECT_EQ(anim->CurrentStateName(), "");
    // The current name reads as empty when there is no state, yet asking for the empty name must
    // not count as a match.
    EXPECT_FALSE(anim->IsInState(""));
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
}

TEST(EasingTest, CurvesStartAtZeroAndEndAtOne) {
    // The Back curves leave the 0 to 1 range on the way, but must still meet both ends like the
    // others.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::InBack, Ease::OutBack}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6f);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6f);
        EXPECT_NEAR(Evaluate(e, 2), 1, 1e-6f);  // clamped
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
}

}  // namespace
