/*
 * Plays scripted touches into the engine and checks what Input reports frame by frame. A test
 * queues events under frame numbers counted from NextFrame(), then calls Step, which runs one
 * engine frame and delivers the events due in it. RunScript does this to the end of the script and
 * collects one finger's touches as a list to compare.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/backend/headless/ScriptedTouches.h"

using namespace engine;

namespace {

struct Seen {
    int frame;
    TouchPhase phase;
    Vec2 position;
};

// Runs the script to its end (and one more frame), noting finger `finger` every frame.
std::vector<Seen> RunScript(Engine& engine, ScriptedTouches& touches, int finger = 0) {
    std::vector<Seen> seen;
    // Done() speaks for the queue alone, and a touch that has just ended is still listed in its
    // last frame, so the loop goes on until Input has none left. The limit of 200 stops a script
    // whose finger is not released.
    for (int guard = 0; guard < 200 && (!touches.Done() || engine.input().TouchCount() > 0); ++guard) {
        touches.Step(1.0f / 60);
        for (const Touch& t : engine.input().Touches())
            if (t.fingerId == finger) seen.push_back({engine.time.frameCount, t.phase, t.position});
    }
    return seen;
}

TEST(ScriptedTouchesTest, TapIsBeganThenEndedOnTheGivenFrames) {
    Engine engine;
    ScriptedTouches touches(engine);
    // Leaves three empty frames first, so a tap sent too early would show up as a wrong frame
    // number.
    const int at = touches.NextFrame() + 3;
    touches.Tap(at, {270, 480});
    const auto seen = RunScript(engine, touches);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].frame, at);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[1].frame, at + 1);
    EXPECT_EQ(seen[1].phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(seen[1].position.x, 270);
    EXPECT_FLOAT_EQ(seen[1].position.y, 480);
}

TEST(ScriptedTouchesTest, DragMovesAlongThePathOneStepAFrame) {
    Engine engine;
    ScriptedTouches touches(engine);
    // 100 units in 4 steps are 25 a frame: x is 125, 150, 175, 200. With the press before and the
    // release after, each in its own frame, that makes 6 entries.
    touches.Drag(touches.NextFrame(), {100, 200}, {200, 200}, 4);
    const auto seen = RunScript(engine, touches);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.front().phase, TouchPhase::Began);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(seen[static_cast<size_t>(i)].phase, TouchPhase::Moved);
        EXPECT_FLOAT_EQ(seen[static_cast<size_t>(i)].position.x, 100.0f + 25.0f * static_cast<float>(i));
    }
    EXPECT_EQ(seen.back().phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(seen.back().position.x, 200);
}

// The three events are queued in reverse. The two Ticks have put frame 1 in the past, so the press
// is delivered in the next frame instead of being lost, still ahead of the move and the release.
TEST(ScriptedTouchesTest, EventsAddedOutOfOrderOrLateStillComeInFrameOrder) {
    Engine engine;
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    ScriptedTouches touches(engine);
    const int next = touches.NextFrame();
    touches.Release(next + 2, {10, 10});
    touches.Move(next + 1, {10, 10});
    touches.Press(1, {0, 0});  // already past: sampled by the next frame
    const auto seen = RunScript(engine, touches);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].frame, next);
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(seen[2].phase, TouchPhase::Ended);
}

TEST(ScriptedTouchesTest, TwoFingersAndACancel) {
    Engine engine;
    ScriptedTouches touches(engine);
    const int at = touches.NextFrame();
    touches.Press(at, {10, 10}, 0);
    touches.Press(at, {50, 50}, 1);
    touches.Cancel(at + 2, 1);
    touches.Release(at + 3, {10, 10}, 0);
    touches.Step(0.1f);
    EXPECT_EQ(engine.input().TouchCount(), 2);
    touches.Step(0.1f);
    touches.Step(0.1f);
    // The third Step cancels finger 1, which stays listed for that frame with phase Canceled. The
    // fourth drops it and leaves finger 0 alone, itself listed as Ended.
    ASSERT_EQ(engine.input().TouchCount(), 2);
    EXPECT_EQ(engine.input().GetTouch(1).phase, TouchPhase::Canceled);
    touches.Step(0.1f);
    ASSERT_EQ(engine.input().TouchCount(), 1);
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(touches.Done());
}

// With no first point there is nowhere to press, so the script is done before any Step.
TEST(ScriptedTouchesTest, EmptyPathQueuesNothing) {
    Engine engine;
    ScriptedTouches touches(engine);
    touches.DragPath(touches.NextFrame(), {});
    EXPECT_TRUE(touches.Done());
}

}  // namespace
