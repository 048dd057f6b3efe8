/*
 * Feeds raw finger, key and wheel events into Input and checks what each frame sees of them.
 * Events wait until Sample, which stands for the start of a frame, so the tests queue events, call
 * Sample, and read the state it left.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"

using namespace engine;

TEST(InputTest, PhasesFollowTheFingerOnePerFrame) {
    Input in;
    // All three events arrive before the first frame, yet each gets a frame of its own, so even a
    // quick tap is seen to begin and end. The first frame shows the position of the press, not the
    // latest one.
    in.PressFinger(0, {10, 10});
    in.MoveFinger(0, {15, 10});
    in.ReleaseFinger(0, {20, 10});
    in.Sample();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, (Vec2{10, 10}));
    in.Sample();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    in.Sample();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).position, (Vec2{20, 10}));
    in.Sample();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputTest, HeldStillIsStationaryAndCancelEndsWithoutRelease) {
    Input in;
    in.PressFinger(0, {1, 1});
    in.Sample();
    // A second frame without new events turns Began into Stationary.
    in.Sample();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.CancelAll();
    in.Sample();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    in.Sample();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputTest, FingersAreListedFirstFingerFirstAndBackIsOneFrame) {
    Input in;
    // Finger 1 goes down first but must be listed after finger 0.
    in.PressFinger(1, {5, 5});
    in.PressFinger(0, {1, 1});
    in.PressBack();
    in.Sample();
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
    EXPECT_TRUE(in.BackPressed());
    in.Sample();
    EXPECT_FALSE(in.BackPressed());
}

TEST(InputTest, KeysAndWheelTurnsLastOneFrameAndTurnsOfOneFrameAddUp) {
    Input in;
    in.PressKey(Key::Plus);
    in.ScrollWheel({10, 20}, 1);
    in.ScrollWheel({30, 40}, 0.5f);
    in.Sample();
    EXPECT_TRUE(in.KeyPressed(Key::Plus));
    EXPECT_FALSE(in.KeyPressed(Key::Minus));
    // 1 and 0.5 notches add up to 1.5, while the position is that of the last turn.
    EXPECT_FLOAT_EQ(in.WheelNotches(), 1.5f);
    EXPECT_EQ(in.WheelPosition(), (Vec2{30, 40}));
    in.Sample();
    EXPECT_FALSE(in.KeyPressed(Key::Plus));
    EXPECT_EQ(in.WheelNotches(), 0.0f);
}

TEST(InputTest, ActiveTouchesLeaveOutFingersThatEndedThisFrame) {
    Input in;
    in.PressFinger(0, {1, 1});
    in.PressFinger(1, {5, 5});
    in.Sample();
    in.ReleaseFinger(0);
    in.Sample();
    // The released finger stays listed for one frame as Ended, so there are two touches but only
    // one active.
    ASSERT_EQ(in.TouchCount(), 2);
    const auto active = in.ActiveTouches();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->fingerId, 1);
}
