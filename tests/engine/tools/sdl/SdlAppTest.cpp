/*
 * Drives SdlApp and a real Engine together and checks what the loop does with frames, time, sound,
 * redraws, the screenshot and the exit status. A test builds the options, then the app, then an
 * engine from the config the app has completed, then a scene, and calls Run or goes through Begin,
 * Step and End itself. The engine is declared after the app, so it is destroyed first. A recorder
 * component notes each update's delta, and its destruction goes into a list shared by the tests.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Clipboard.h"
#include "engine/backend/sdl/SdlClipboard.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/backend/sdl/SdlAudio.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Kept outside the component so that it can still be read after the engine has destroyed its
// objects.
std::vector<std::string> events;

// The length of deltas is also the number of updates. The engine owns the component, so a test may
// read it only while the engine still holds the object.
struct FrameRecorder : Component {
    int quitAt = 0;  // 0: never
    std::vector<float> deltas;
    void Update() override {
        deltas.push_back(engine().time.deltaTime);
        // The delta is stored before the comparison, so a quitAt of 3 quits during the third
        // update, with three deltas recorded.
        if (quitAt && static_cast<int>(deltas.size()) == quitAt) engine().Quit();
    }
    void OnDestroy() override { events.push_back("destroyed " + sceneObject().name); }
};

// The whole loop headless: SDL's dummy video driver, an offscreen target, the dummy audio driver.
class SdlAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // The process id in the name keeps test processes running side by side from overwriting
        // each other's picture.
        shot = (fs::temp_directory_path() / ("varrow-sdl-app-" + std::to_string(::getpid()) + ".png")).string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove(shot, ec);
    }

    // A count of 0 sets no limit: such a run goes on until something quits it, or the test steps
    // it by hand. The output is 90 x 160 pixels, which the size and pixel checks below rely on.
    static SdlAppOptions Headless(int frames, std::string screenshot = "") {
        SdlAppOptions o;
        o.platform = {true, 90, 160, "test"};
        o.frames = frames;
        o.screenshot = std::move(screenshot);
        return o;
    }
    // Configure has to run before the engine is built from the config, since it is how the app's
    // screen size and audio reach the engine.
    static EngineConfig Config(SdlApp& app) {
        EngineConfig c;
        c.assetRoots = {VARROW_ASSETS_DIR};
        app.Configure(c);
        return c;
    }
    static void Scene(Engine& e, FrameRecorder*& recorder) {
        SceneObject* cam = e.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>()->backgroundColor = Color(1, 0, 0);
        recorder = e.CreateObject("Recorder")->AddComponent<FrameRecorder>();
    }

    std::string shot;
};

TEST_F(SdlAppTest, HeadlessRunsItsFramesWithAFixedDeltaAndWritesTheScreenshot) {
    SdlApp app(Headless(5, shot));
    ASSERT_TRUE(app.Ok());
    EXPECT_TRUE(app.Headless());
    Engine engine(Config(app));
    EXPECT_EQ(engine.ScreenWidth(), 90);
    EXPECT_EQ(engine.ScreenHeight(), 160);
    FrameRecorder* recorder = nullptr;
    Scene(engine, recorder);
    EXPECT_EQ(app.Run(engine), 0);
    EXPECT_EQ(app.FramesRun(), 5);
    EXPECT_EQ(recorder->deltas, std::vector<float>(5, 1.0f / 60));
    ASSERT_NE(app.Audio(), nullptr);
    EXPECT_TRUE(app.Audio()->Ready());
    EXPECT_EQ(engine.Audio(), app.Audio());

    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr) << shot;
    EXPECT_EQ(png->w, 90);
    // In RGBA32 the bytes lie in memory as red, green, blue, alpha on every platform, whatever
    // format the PNG was decoded to.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    // The middle of the picture: row 80 of 160, then pixel 45 of 90 at 4 bytes each, 180 bytes
    // into the row. Rows are stepped by pitch because a surface may pad them.
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + 80 * rgba->pitch + 45 * 4;
    EXPECT_EQ(p[0], 255);  // the camera's red background
    EXPECT_EQ(p[1], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
}

// Steps the loop by hand to look between frames. The device is still closed after Begin and after
// the first step, and open after the second.
TEST_F(SdlAppTest, SoundAfterTheFirstFrameOpensTheDeviceOnlyOnceThatFrameIsShown) {
    SdlAppOptions options = Headless(0);
    options.soundAfterFirstFrame = true;
    SdlApp app(options);
    Engine engine(Config(app));
    FrameRecorder* recorder = nullptr;
    Scene(engine, recorder);
    ASSERT_TRUE(app.Begin(engine));
    ASSERT_NE(app.Audio(), nullptr);
    EXPECT_FALSE(app.Audio()->Ready());
    EXPECT_TRUE(app.Step(engine, false));
    EXPECT_FALSE(app.Audio()->Ready());
    EXPECT_TRUE(app.Step(engine, false));
    EXPECT_TRUE(app.Audio()->Ready());
    EXPECT_EQ(recorder->deltas.size(), 2u);
    app.End(engine);
}

TEST_F(SdlAppTest, AFrameAfterTheWindowChangedSizePassesNoGameTime) {
    SdlApp app(Headless(3));
    ASSERT_TRUE(app.Ok());
    Engine engine(Config(app));
    FrameRecorder* recorder = nullptr;
    Scene(engine, recorder);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // Queued before Run, so the first frame meets it. That frame still updates, with a delta of 0,
    // and the next two are back to 1/60.
    ASSERT_EQ(SDL_PushEvent(&resized), 1);
    EXPECT_EQ(app.Run(engine), 0);
    EXPECT_EQ(recorder->deltas, (std::vector<float>{0.0f, 1.0f / 60, 1.0f / 60}));
}

TEST_F(SdlAppTest, TheLoopEndsWhenTheEngineQuitsOrSdlSaysQuit) {
    {
        SdlApp app(Headless(0));
        ASSERT_TRUE(app.Ok());
        {
            Engine engine(Config(app));
            FrameRecorder* recorder = nullptr;
            Scene(engine, recorder);
            recorder->quitAt = 3;
            EXPECT_EQ(app.Run(engine), 0);
            EXPECT_EQ(app.FramesRun(), 3);
        }
        // Checked after the inner block, when the engine is gone but the app still lives. The
        // exact match also shows that the recorder was destroyed only once.
        EXPECT_EQ(events, std::vector<std::string>{"destroyed Recorder"});  // quitting destroys every object
    }

    SdlApp second(Headless(0));
    Engine engine(Config(second));
    FrameRecorder* recorder = nullptr;
    Scene(engine, recorder);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The quit already waits when Run starts, so the loop ends before its first frame and the
    // status is still 0.
    SDL_PushEvent(&quit);
    EXPECT_EQ(second.Run(engine), 0);
    EXPECT_EQ(second.FramesRun(), 0);
}

TEST_F(SdlAppTest, AnUnchangedFrameIsNotDrawnAgain) {
    SdlApp app(Headless(3));
    ASSERT_TRUE(app.Ok());
    Engine engine(Config(app));
    FrameRecorder* recorder = nullptr;
    Scene(engine, recorder);
    auto* sprite = engine.CreateObject("Apple")->AddComponent<SpriteRenderer>();
    sprite->picture = "Images/objects/apple";
    app.Run(engine);
    // One drawn and two skipped make up the three frames: the recorder updates in each of them but
    // changes nothing visible.
    EXPECT_EQ(app.Renderer()->GetStats().framesDrawn, 1);
    EXPECT_EQ(app.Renderer()->GetStats().framesSkipped, 2);
    EXPECT_EQ(app.Renderer()->GetStats().lastSprites, 1);

    sprite->color = Color(1, 1, 1, 0.5f);  // any change draws again
    // Render is called directly, without a tick, so each further count comes from this one call.
    app.Renderer()->Render(engine);
    EXPECT_EQ(app.Renderer()->GetStats().framesDrawn, 2);
    // Nothing in the scene differs from the last drawn frame here, so only the invalidation can
    // cause the third draw.
    app.Renderer()->Invalidate();  // as when the window is exposed
    app.Renderer()->Render(engine);
    EXPECT_EQ(app.Renderer()->GetStats().framesDrawn, 3);
}

// The folder does not exist, so the PNG cannot be written; the frame itself runs as usual.
TEST_F(SdlAppTest, AFailedScreenshotMakesTheExitStatusOne) {
    SdlApp app(Headless(1, "/no/such/folder/shot.png"));
    Engine engine(Config(app));
    EXPECT_EQ(app.Run(engine), 1);
}

}  // namespace

// The app gives the engine SDL's clipboard; under the dummy driver SDL keeps the text itself, so
// what the game copies reads back through SDL.
TEST_F(SdlAppTest, TheEnginesClipboardIsSdls) {
    SdlApp app(Headless(1));
    ASSERT_TRUE(app.Ok());
    Engine engine(Config(app));
    FrameRecorder* recorder = nullptr;
    Scene(engine, recorder);
    EXPECT_EQ(app.Run(engine), 0);
    ASSERT_NE(engine.GetClipboard(), nullptr);
    // The star and the middle dot take three and two bytes in UTF-8, so the comparison also covers
    // text beyond ASCII.
    const std::string line = "Varrow 2027-01-05 \u2B50\u2B50\u2B50 1:12 \u00B7 0 misses";
    // SetText returns an error text, empty on success.
    EXPECT_EQ(engine.GetClipboard()->SetText(line), "");
    EXPECT_EQ(SdlClipboard::Text(), line);
}
