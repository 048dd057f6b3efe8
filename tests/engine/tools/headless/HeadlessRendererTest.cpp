#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Log.h"
#include "engine/backend/headless/HeadlessRenderer.h"

using namespace engine;

namespace {

TEST(HeadlessRendererTest, CountsFramesCommandsAndCulledWorldSprites) {
    HeadlessRenderer renderer;
    Engine engine;
    engine.SetRenderer(&renderer);
    SceneObject* cam = engine.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    // Gives each sprite an object of its own, so that the position alone decides whether it is
    // culled.
    auto sprite = [&](Vec3 at) {
        SceneObject* o = engine.CreateObject("apple");
        o->transform().SetLocalPosition(at);
        o->AddComponent<SpriteRenderer>()->picture = "Images/objects/apple";
    };
    sprite({0, 0});
    sprite({1, 1});
    sprite({500, 0});  // far outside the view: culled
    for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60);
    EXPECT_EQ(renderer.Frames(), 3);
    EXPECT_EQ(renderer.LastFrame().worldSprites, 2);
    // A running total over the frames, 2 visible sprites times 3, whereas LastFrame() covers one
    // frame.
    EXPECT_EQ(renderer.WorldSprites(), 6);
    EXPECT_GE(renderer.Commands(), renderer.WorldSprites());
}

// A scene's first frame is drawn once its components have started: the frame that loads it
// leaves the previous picture on screen.
TEST(HeadlessRendererTest, TheFrameThatLoadsASceneIsNotDrawn) {
    HeadlessRenderer renderer;
    Engine engine;
    engine.SetRenderer(&renderer);
    engine.RegisterScene("A", [](Engine& e) { e.CreateObject("a"); });
    engine.RegisterScene("B", [](Engine& e) { e.CreateObject("b"); });
    engine.LoadScene("A");
    engine.Tick(1.0f / 60);
    EXPECT_EQ(renderer.Frames(), 1);
    engine.LoadScene("B");  // outside a frame: at once, and the next frame starts it
    engine.Tick(1.0f / 60);
    EXPECT_EQ(renderer.Frames(), 2);
    struct Loader : Component {
        void Update() override { engine().LoadScene("A"); }
    };
    SceneObject* keeper = engine.CreateObject("keeper");
    engine.DontDestroyOnLoad(keeper);
    keeper->AddComponent<Loader>();
    engine.Tick(1.0f / 60);  // Start of the loader, its Update loads "A" at the frame's end
    EXPECT_EQ(renderer.Frames(), 2);
    keeper->GetComponent<Loader>()->SetEnabled(false);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(renderer.Frames(), 3);
}

// There is no picture to save, so the call returns false and logs one error naming the path.
TEST(HeadlessRendererTest, ScreenshotIsRefusedWithOneErrorLine) {
    HeadlessRenderer renderer;
    Log::Capture log;
    EXPECT_FALSE(renderer.Screenshot("/tmp/shot.png"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("/tmp/shot.png", LogLevel::Error));
}

}  // namespace
