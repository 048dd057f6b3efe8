// The popups' standard open and close states on the engine's animation controller.
#include "kit/popup/PopupAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using com::tarnwick::plinth::popup::PopupAnimation;

namespace {

// A binary fraction, so sums of frame times are exact.
constexpr float DT = 0.0625f;

// Starts each test at time 0 of Open. The object has no CanvasGroup; alpha reaches the tests
// through the hook set in SetUp.
struct PopupAnimationFixture : ::testing::Test {
    Engine engine;
    // Built from engine, which must therefore stay declared above it.
    SceneObject* popup = engine.CreateObject("WonPopup");
    Animator* anim = nullptr;
    // Outside the 0 to 1 range of a real alpha, so a value that was never written shows up.
    float alpha = -1;

    void SetUp() override {
        Engine::BuildScope scope(engine);  // wire before OnEnable, as scene data does
        anim = popup->AddComponent<Animator>();
        anim->alphaTarget = [this](float a) { alpha = a; };
        PopupAnimation::AddStates(*anim);
    }
    void Ticks(int n, float dt = DT) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }
    float ScaleX() const { return popup->transform().LocalScale().x; }
};

TEST_F(PopupAnimationFixture, OpenEntersOnEnableAndHoldsAtFullSizeAndAlpha) {
    EXPECT_TRUE(anim->IsInState("Open"));
    EXPECT_FLOAT_EQ(ScaleX(), 0.85f);  // the first values show at once
    EXPECT_FLOAT_EQ(alpha, 0);
    // 2 x 0.0625 = 0.125 s, half of the 0.25 s reached below: alpha is rising and the state is not
    // over.
    Ticks(2);
    EXPECT_GT(alpha, 0);
    EXPECT_LT(anim->NormalizedTime(), 1);
    Ticks(2);  // 0.25 s
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1);
    EXPECT_FLOAT_EQ(ScaleX(), 1);
    EXPECT_FLOAT_EQ(alpha, 1);
    // Another 1.25 s changes nothing: Open leads to no other state, while Close goes on to Closed.
    Ticks(20);
    EXPECT_EQ(anim->CurrentStateName(), "Open");
    EXPECT_FLOAT_EQ(ScaleX(), 1);
}

TEST_F(PopupAnimationFixture, OpenOvershootsButAlphaStaysInRange) {
    float maxScale = 0;
    for (int i = 0; i < 40; ++i) {
        // Forty steps of 5 ms cover 0.2 s, fine enough to meet the short stretch in which the
        // scale is above 1.
        engine.Tick(0.005f);
        maxScale = std::max(maxScale, ScaleX());
        EXPECT_GE(alpha, 0);
        EXPECT_LE(alpha, 1);
    }
    EXPECT_GT(maxScale, 1.0f);  // the pop of an ease-out-back
}

TEST_F(PopupAnimationFixture, CloseLeadsToClosedWhenItsTweenEnds) {
    // 0.25 s lets the opening finish, so Close begins at full alpha.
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

TEST_F(PopupAnimationFixture, PopupStatesRunAtTimeScaleZeroButNotWhilePaused) {
    engine.time.timeScale = 0;
    anim->Play("Close");
    // 4 x 0.05 = 0.2 s, the length of Close, passes for the animator although game time stands
    // still.
    Ticks(4, 0.05f);
    EXPECT_TRUE(anim->IsInState("Closed"));

    anim->Play("Open");
    engine.SetPaused(true);  // the app in the background: no time at all
    Ticks(10);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
}

TEST_F(PopupAnimationFixture, ScaledAnimatorStandsStillAtTimeScaleZero) {
    // With this off the animator follows the time scale: ten ticks at scale 0 add nothing, then
    // 0.2 s at scale 1 finish the close.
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

TEST_F(PopupAnimationFixture, UnknownStateIsOneWarningAndNothingChanges) {
    Ticks(2);
    // Taken partway through Open, so the last check shows that a refused Play neither restarts nor
    // moves the running state.
    const float t = anim->StateTime();
    Log::Capture log;
    EXPECT_FALSE(anim->Play("Bounce"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("\"Bounce\"", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("'WonPopup'", LogLevel::Warning));
    EXPECT_TRUE(anim->IsInState("Open"));
    EXPECT_FLOAT_EQ(anim->StateTime(), t);
}

TEST_F(PopupAnimationFixture, ReenablingEntersTheDefaultStateFromItsStart) {
    anim->Play("Close");
    Ticks(4, 0.05f);
    ASSERT_TRUE(anim->IsInState("Closed"));
    // An animator switched off in Closed does not resume there, so a popup copy that is used again
    // opens from the beginning.
    popup->SetActive(false);
    popup->SetActive(true);
    EXPECT_TRUE(anim->IsInState("Open"));
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
    EXPECT_FLOAT_EQ(alpha, 0);
}

TEST(PopupAnimationTest, WithoutAHookAlphaGoesToTheObjectsCanvasGroup) {
    Engine engine;
    SceneObject* popup = engine.CreateObject("SettingsPopup");
    auto* group = popup->AddComponent<CanvasGroup>();
    auto* anim = popup->AddComponent<Animator>();
    PopupAnimation::AddStates(*anim);
    anim->Play("Close");
    // Play shows the first values of Close at once, before any tick; the four ticks below then
    // make up its 0.2 s.
    EXPECT_FLOAT_EQ(group->alpha, 1);
    for (int i = 0; i < 4; ++i) engine.Tick(0.05f);
    EXPECT_TRUE(anim->IsInState("Closed"));
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

}  // namespace
