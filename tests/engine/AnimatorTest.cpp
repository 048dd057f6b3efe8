/*
 * Drives an Animator one fixed frame at a time on a bare Engine and checks the state it is in, the
 * time spent there and the alpha it hands to a callback. States are registered first, each with a
 * duration, an easing, optional ranges and the name of the state to follow; Play enters one and
 * Engine::Tick carries the chain on. Each test builds its own engine, so no state passes between
 * them. The easing curves are checked directly, without an engine.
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

TEST(AnimatorTest, NextStateStartsWithTheTimeLeftOver) {
    Engine engine;
    auto* anim = engine.CreateObject("o")->AddComponent<Animator>();
    float alpha = -1;
    anim->alphaTarget = [&](float a) { alpha = a; };
    anim->AddState({"A", 0.1f, Ease::Linear, std::nullopt, TweenRange<float>{0, 0}, "B"});
    anim->AddState({"B", 0.25f, Ease::Linear, std::nullopt, TweenRange<float>{0, 1}, ""});
    anim->Play("A");
    engine.Tick(DT);
    EXPECT_TRUE(anim->IsInState("A"));
    engine.Tick(DT);  // 0.125 s: A ended 0.025 s ago
    EXPECT_TRUE(anim->IsInState("B"));
    EXPECT_NEAR(anim->StateTime(), 0.025f, 1e-6f);
    // 0.025 s of B's 0.25 s is a tenth of its 0 to 1 range. A's range stays at 0, so 0.1 shows
    // that B was already applied in the frame that entered it.
    EXPECT_NEAR(alpha, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(anim->transform().LocalScale().x, 1);  // no scale range: scale untouched
}

TEST(AnimatorTest, StateEnteredDuringAFrameCountsTimeFromTheNextFrame) {
    struct Starter : Component {
        Animator* anim = nullptr;
        void Update() override {
            if (engine().time.frameCount == 2) anim->Play("A");
        }
    };
    // The starter's Update before and after the animator's: either way the entering frame must
    // not count.
    for (bool starterFirst : {true, false}) {
        SCOPED_TRACE(starterFirst ? "starter first" : "animator first");
        Engine engine;
        Starter* starter = starterFirst ? engine.CreateObject("starter")->AddComponent<Starter>() : nullptr;
        auto* anim = engine.CreateObject("o")->AddComponent<Animator>();
        anim->AddState({"A", 0.25f, Ease::Linear, std::nullopt, std::nullopt, ""});
        if (!starter) starter = engine.CreateObject("starter")->AddComponent<Starter>();
        // Must be set before the second tick, when the starter's Update uses the pointer.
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
    anim->AddState({"Close", 0.1f, Ease::Linear, std::nullopt, std::nullopt, "Closed"});
    anim->Play("Close");
    Log::Capture log;
    // 0.625 s in all: the state runs out in the second frame, so a warning repeated each frame
    // would be counted nine times.
    for (int i = 0; i < 10; ++i) engine.Tick(DT);
    EXPECT_TRUE(anim->IsInState("Close"));
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("\"Closed\"", LogLevel::Warning));
}

TEST(AnimatorTest, RingOfInstantStatesDoesNotHangAFrame) {
    Engine engine;
    auto* anim = engine.CreateObject("o")->AddComponent<Animator>();
    anim->AddState({"A", 0, Ease::Linear, std::nullopt, std::nullopt, "B"});
    anim->AddState({"B", 0, Ease::Linear, std::nullopt, std::nullopt, "A"});
    anim->Play("A");
    // Neither state uses up any time, so the main check is that this call returns at all.
    engine.Tick(DT);
    EXPECT_TRUE(anim->IsInState("A") || anim->IsInState("B"));
}

TEST(AnimatorTest, NoStateYet) {
    Engine engine;
    auto* anim = engine.CreateObject("o")->AddComponent<Animator>();
    engine.Tick(DT);
    EXPECT_EQ(anim->CurrentStateName(), "");
    // The current name is empty too, yet asking for the empty name must not count as a match.
    EXPECT_FALSE(anim->IsInState(""));
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
}

TEST(EasingTest, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::InBack, Ease::OutBack}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6f);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6f);
        EXPECT_NEAR(Evaluate(e, 2), 1, 1e-6f);  // clamped
    }
    // The Back curves leave the 0 to 1 range between their ends, so only the input is clamped, not
    // the result.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
}

}  // namespace
