/*
 * Checks that RotateForButton turns its turntable about the z axis by turnSpeed degrees per second
 * of scaled time. StartRotation() works as a switch: one press starts the turning and the next
 * stops it. The tests choose the length of each Tick(), so the expected angle is speed times time.
 */
#include "game/scripts/RotateForButton.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

float ZDegrees(const engine::SceneObject* o) { return o->transform().LocalEulerAngles().z; }

TEST(RotateForButtonTest, NinetyDegreesPerSecondIsAQuarterTurnPerSecondWhileOn) {
    engine::Engine eng;
    engine::SceneObject* table = eng.CreateObject("Turntable");
    auto* turner = eng.CreateObject("Button")->AddComponent<RotateForButton>();
    turner->turntable = table;
    turner->turnSpeed = 90;
    eng.Tick(0.25f);
    EXPECT_FLOAT_EQ(ZDegrees(table), 0.0f);  // off until pressed

    turner->StartRotation();
    for (int i = 0; i < 4; ++i) eng.Tick(0.25f);
    EXPECT_NEAR(ZDegrees(table), 90.0f, 1e-3f);
    // Another second, now in 60 short frames instead of 4 long ones: the turn must not depend on
    // the frame length.
    for (int i = 0; i < 60; ++i) eng.Tick(1 / 60.f);
    EXPECT_NEAR(ZDegrees(table), 180.0f, 1e-2f);

    // A second press stops it where it is; a third starts it again from there.
    turner->StartRotation();
    for (int i = 0; i < 10; ++i) eng.Tick(0.1f);
    EXPECT_NEAR(ZDegrees(table), 180.0f, 1e-2f);
    turner->StartRotation();
    eng.Tick(0.5f);
    // Half a second at 90 degrees per second adds 45 to the 180 where it had stopped.
    EXPECT_NEAR(ZDegrees(table), 225.0f, 1e-2f);
    // Only the axis out of the screen turns.
    EXPECT_NEAR(table->transform().LocalEulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(table->transform().LocalEulerAngles().y, 0.0f, 1e-3f);
}

TEST(RotateForButtonTest, FollowsScaledTimeAndStandsStillWhenTimeDoes) {
    engine::Engine eng;
    engine::SceneObject* table = eng.CreateObject("Turntable");
    auto* turner = eng.CreateObject("Button")->AddComponent<RotateForButton>();
    turner->turntable = table;
    turner->turnSpeed = 90;
    turner->StartRotation();
    // The rotation is on, but a frame of one second now advances scaled time by nothing.
    eng.time.timeScale = 0;
    eng.Tick(1.0f);
    EXPECT_FLOAT_EQ(ZDegrees(table), 0.0f);
    eng.time.timeScale = 1;
    eng.Tick(1.0f);
    // 90 and not 180: the second spent at scale 0 is not made up later.
    EXPECT_NEAR(ZDegrees(table), 90.0f, 1e-3f);
}

TEST(RotateForButtonTest, NoTurntableIsReportedOnceAndNothingElseHappens) {
    engine::Engine eng;
    auto* turner = eng.CreateObject("Button")->AddComponent<RotateForButton>();
    turner->turnSpeed = 90;
    turner->StartRotation();
    engine::Log::Capture log;
    for (int i = 0; i < 5; ++i) eng.Tick(0.1f);
    // Five frames with the rotation on give a single error, so the report is not repeated per
    // frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("RotateForButton on 'Button': no turntable", engine::LogLevel::Error));
}

}  // namespace
