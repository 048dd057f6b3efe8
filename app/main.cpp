// varrow: starts the game in a window, or headless where there is no display.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/backend/sdl/SdlApp.h"

namespace {

constexpr int kHeadlessFrames = 300;

int BadCommandLine(const std::string& error) {
    std::fprintf(stderr, "varrow: %s\n\n%s", error.c_str(), app::CommandLineUsage().c_str());
    return 2;
}

// Packaged assets first (or --assets before them), then the ones generated at build time.
std::vector<std::string> AssetRoots(const app::CommandLine& cl) {
    std::vector<std::string> roots;
    if (!cl.assets.empty()) roots.push_back(cl.assets);
    roots.push_back(VARROW_ASSETS_DIR);
    roots.push_back(VARROW_GENERATED_ASSETS_DIR);
    return roots;
}

std::string PrefsPath(const app::CommandLine& cl, const engine::EngineConfig& config) {
    if (!cl.prefs.empty()) return cl.prefs;
    if (const char* env = std::getenv("VARROW_PREFS"); env && *env) return env;
    if (config.persistentDataPath.empty()) return ":memory:";
    return (std::filesystem::path(config.persistentDataPath) / "prefs.sqlite").string();
}

void RegisterScenes(engine::Engine& engine) { app::RegisterDemoScene(engine); }

const std::string& DefaultScene() { return app::kDemoScene; }

}  // namespace

int main(int argc, char** argv) {
    app::CommandLine cl;
    if (std::string err = app::ParseCommandLine({argv + 1, argv + argc}, cl); !err.empty()) return BadCommandLine(err);
    if (cl.help) {
        std::printf("%s", app::CommandLineUsage().c_str());
        return 0;
    }
    if (cl.version) {
        std::printf("varrow %s\n", VARROW_VERSION);
        return 0;
    }
    if (cl.seed) engine::Random::Seed(*cl.seed);

    engine::SdlAppOptions options;
    options.platform.headless = cl.headless;
    options.platform.width = cl.windowWidth;
    options.platform.height = cl.windowHeight;
    options.screenshot = cl.screenshot;
    engine::SdlApp sdl(options);
    if (!sdl.Ok()) return 1;

    engine::EngineConfig config;
    config.assetRoots = AssetRoots(cl);
    sdl.Configure(config);
    config.prefsPath = PrefsPath(cl, config);

    int status = 0;
    {
        engine::Engine engine(config);
        sdl.Attach(engine);
        RegisterScenes(engine);
        const std::string scene = cl.scene.empty() ? DefaultScene() : cl.scene;
        if (!engine.HasScene(scene)) return BadCommandLine("--scene: unknown scene '" + scene + "'");
        engine.LoadScene(scene);
        // The option is read here, not at parse time: headless may also come from a missing display.
        sdl.SetFrameLimit(cl.frames.value_or(sdl.Headless() ? kHeadlessFrames : 0));
        engine::Log::Info(std::string("varrow ") + VARROW_VERSION + ": " + (sdl.Headless() ? "headless" : "window") + " " +
                          std::to_string(engine.ScreenWidth()) + "x" + std::to_string(engine.ScreenHeight()) + ", " +
                          sdl.Platform().RendererName() + " renderer, scene " + scene);
        status = sdl.Run(engine);
        if (sdl.Headless())
            engine::Log::Info("varrow: " + std::to_string(sdl.FramesRun()) + " frames" +
                              (cl.screenshot.empty() ? "" : ", screenshot " + cl.screenshot));
    }
    return status;
}
