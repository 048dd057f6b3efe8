/*
 * Runs the prototype scene with the shipped pictures and checks where the generated objects land
 * and what the three buttons do. SetUp() loads the scene and finds the Generator, whose
 * objectsInMap the tests read. Both tests run 300 frames first, because the objects appear over
 * many frames and not at the load.
 */
#include "scenes/PrototypeScene.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scripts/Generator.h"

namespace {

using namespace engine;

constexpr float FRAME = 1 / 60.0f;

// The authored prototype scene on the shipped pictures, played through the real input path.
class PrototypeSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintLevel(LogLevel::Warning);
        // Seeded before the scene loads, so the random layout comes out the same on each run.
        Random::Seed(7);
        scenes::RegisterPrototypeScene(engine);
        engine.LoadScene(scenes::PROTOTYPE_SCENE);
        generator = engine.FindObjectOfType<Generator>();
        ASSERT_NE(generator, nullptr);
    }
    void TearDown() override { Log::SetPrintLevel(LogLevel::Info); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(FRAME);
    }
    void Tap(const std::string& name) {
        SceneObject* o = engine.FindByName(name);
        ASSERT_NE(o, nullptr) << name;
        const Vec2 at = o->GetComponent<RectTransform>()->ScreenRect().Center();
        engine.input().PressFinger(0, at);
        engine.Tick(FRAME);
        engine.input().ReleaseFinger(0, at);
        engine.Tick(FRAME);
    }
    Rect ScreenRectOf(const std::string& name) {
        // The named object must exist and have a RectTransform.
        return engine.FindByName(name)->GetComponent<RectTransform>()->ScreenRect();
    }

    Engine engine{EngineConfig{{VARROW_ASSETS_DIR}}};
    Generator* generator = nullptr;
};

TEST_F(PrototypeSceneTest, FillsTheBandBetweenTheBarsWithTheObjectToFindFirst) {
    // Opened before the first of these frames, so warnings logged during the generation are
    // counted too.
    Log::Capture log;
    Frames(300);
    const size_t made = generator->objectsInMap.size();
    Frames(10);
    EXPECT_EQ(generator->objectsInMap.size(), made);  // the sampler has run out
    EXPECT_GT(made, 80u);
    EXPECT_EQ(generator->objectsInMap[0]->name, "strawberry");
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);

    // Every object's picture is fully on screen, between the top bar and the power-up bar.
    const Rect top = ScreenRectOf("TopBar");
    const Rect bottom = ScreenRectOf("PowerUps");
    const Camera* cam = engine.MainCamera();
    ASSERT_NE(cam, nullptr);
    for (const auto& o : generator->objectsInMap) {
        const Rect b = o->GetComponent<SpriteRenderer>()->WorldBounds();
        // The lower and upper corners of the bounds are enough to enclose the picture on screen,
        // as long as the camera is not turned.
        const Vec3 lo = cam->WorldToScreenPoint({b.x, b.y, 0});
        const Vec3 hi = cam->WorldToScreenPoint({b.x + b.w, b.y + b.h, 0});
        EXPECT_GE(lo.x, 0.0f) << o->name;
        EXPECT_LE(hi.x, static_cast<float>(engine.ScreenWidth())) << o->name;
        // Screen y grows upwards: bottom.y + bottom.h is the upper edge of the power-up bar and
        // top.y the lower edge of the top bar. An overlap of one pixel is allowed.
        EXPECT_GE(lo.y, bottom.y + bottom.h - 1) << o->name;
        EXPECT_LE(hi.y, top.y + 1) << o->name;
    }
}

TEST_F(PrototypeSceneTest, TheButtonsRemoveOnceSwingTheFirstObjectAndSpinTheTurntable) {
    Frames(300);
    const size_t made = generator->objectsInMap.size();
    Tap("Remove");
    size_t hidden = 0;
    for (const auto& o : generator->objectsInMap) hidden += o->ActiveSelf() ? 0 : 1;
    EXPECT_GT(hidden, 0u);
    // The power-up draws made / 5 - 1 indexes, and a repeated index hides nothing new. With 100
    // objects that is 19 draws, so at most 19 hidden, below 20.
    EXPECT_LT(hidden, made / 5);
    EXPECT_TRUE(generator->objectsInMap[0]->ActiveSelf());
    EXPECT_FALSE(engine.FindByName("Remove")->GetComponent<Button>()->IsInteractable());
    // The button is no longer interactable, so this tap must leave the count as it was.
    Tap("Remove");
    size_t hiddenAfter = 0;
    for (const auto& o : generator->objectsInMap) hiddenAfter += o->ActiveSelf() ? 0 : 1;
    EXPECT_EQ(hiddenAfter, hidden);

    Tap("Swing");
    EXPECT_TRUE(generator->canRotate);
    EXPECT_FALSE(engine.FindByName("Swing")->GetComponent<Button>()->IsInteractable());
    Frames(20);
    EXPECT_GT(Quat::Angle(generator->objectsInMap[0]->transform().Rotation(), Quat::Identity()), 1.0f);

    SceneObject* turntable = engine.FindByName("Turntable");
    ASSERT_NE(turntable, nullptr);
    Tap("TurntableButton");
    Text* caption = engine.FindByName("TurntableButton")->Find("Caption")->GetComponent<Text>();
    // The caption names what the next tap does: "Stop" while the table turns, "Spin" while it
    // stands.
    EXPECT_EQ(caption->text, "Stop");
    const float before = turntable->transform().LocalEulerAngles().z;
    Frames(60);
    // 60 frames of 1/60 s are one second, so the speed is 90 degrees per second. The plain
    // difference works because the angle does not pass 360 in between.
    EXPECT_NEAR(turntable->transform().LocalEulerAngles().z - before, 90.0f, 0.5f);
    Tap("TurntableButton");
    EXPECT_EQ(caption->text, "Spin");
    const float stopped = turntable->transform().LocalEulerAngles().z;
    Frames(30);
    EXPECT_FLOAT_EQ(turntable->transform().LocalEulerAngles().z, stopped);
}

}  // namespace
