// varrow: starts the game in a window, or headless where there is no display.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/GameStart.h"
#include "app/Tour.h"
#include "app/ObjectTemplateCheck.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/Prefs.h"
#include "game/config/DataChecker.h"
#include "kit/util/LocalAdService.h"
#include "scenes/Scenes.h"

namespace {

constexpr int kHeadlessFrames = 300;

int BadCommandLine(const std::string& error) {
    std::fprintf(stderr, "varrow: %s\n\n%s", error.c_str(), app::CommandLineUsage().c_str());
    return 2;
}

// Packaged assets first (or --assets before them, or instead of them with --assets-only), then
// the ones generated at build time.
std::vector<std::string> AssetRoots(const app::CommandLine& cl) {
    std::vector<std::string> roots;
    if (!cl.assets.empty()) roots.push_back(cl.assets);
    if (!cl.assetsOnly) roots.push_back(VARROW_ASSETS_DIR);
    roots.push_back(VARROW_GENERATED_ASSETS_DIR);
    return roots;
}

std::string PrefsPath(const app::CommandLine& cl, const engine::EngineConfig& config) {
    if (!cl.prefs.empty()) return cl.prefs;
    if (const char* env = std::getenv("VARROW_PREFS"); env && *env) return env;
    if (config.persistentDataPath.empty()) return ":memory:";
    return (std::filesystem::path(config.persistentDataPath) / "prefs.sqlite").string();
}

void RegisterScenes(engine::Engine& engine) {
    app::RegisterDemoScene(engine);
    scenes::RegisterAll(engine);
}

int PrintPrefs(const engine::EngineConfig& config) {
    engine::Prefs prefs(config.prefsPath);
    for (const auto& entry : prefs.All()) {
        const char* type = entry.type == engine::Prefs::Entry::Type::Int     ? "int"
                           : entry.type == engine::Prefs::Entry::Type::Float ? "float"
                                                                             : "string";
        std::printf("%s\t%s\t%s\n", entry.key.c_str(), type, entry.text.c_str());
    }
    return 0;
}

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
    if (cl.checkData) {
        auto problems = com::tarnwick::varrow::config::DataChecker::Check(AssetRoots(cl));
        for (std::string& problem : app::CheckObjectTemplates(AssetRoots(cl))) problems.push_back(std::move(problem));
        for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
        std::fprintf(stderr, "varrow: %zu problem(s) in the game data\n", problems.size());
        return problems.empty() ? 0 : 1;
    }
    if (!cl.verbose) engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    if (cl.seed) engine::Random::Seed(*cl.seed);
    if (!cl.ads.empty()) {
        com::tarnwick::plinth::util::LocalAdService::Mode mode{};
        com::tarnwick::plinth::util::LocalAdService::ParseMode(cl.ads, mode);
        com::tarnwick::plinth::util::LocalAdService::SetDefaultMode(mode);
    }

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
    if (cl.printPrefs) return PrintPrefs(config);

    int status = 0;
    {
        engine::Engine engine(config);
        sdl.Attach(engine);
        RegisterScenes(engine);
        // Where there is no display and nothing else was asked for, the player shows the game.
        app::GamePlan plan = app::PlanFromCommandLine(cl, sdl.Headless());
        plan.screenshot = [&sdl](const std::string& file) { sdl.RequestScreenshot(file); };
        if (!plan.scene.empty() && !engine.HasScene(plan.scene)) return BadCommandLine("--scene: unknown scene '" + plan.scene + "'");
        if (std::string err = app::StartGame(engine, plan); !err.empty()) {
            std::fprintf(stderr, "varrow: %s\n", err.c_str());
            return 1;
        }
        const std::string scene = engine.ActiveScene();
        // The option is read here, not at parse time: headless may also come from a missing display.
        sdl.SetFrameLimit(cl.frames.value_or(sdl.Headless() && !plan.autoplay ? kHeadlessFrames : 0));
        engine::Log::Info(std::string("varrow ") + VARROW_VERSION + ": " + (sdl.Headless() ? "headless" : "window") + " " +
                          std::to_string(engine.ScreenWidth()) + "x" + std::to_string(engine.ScreenHeight()) + ", " +
                          sdl.Platform().RendererName() + " renderer, scene " + scene);
        status = sdl.Run(engine);
        // A tour that could not visit every screen is a failed run.
        if (auto* tour = engine.FindObjectOfType<app::Tour>(true); tour && (tour->failed || !tour->finished) && status == 0)
            status = 1;
        if (sdl.Headless())
            engine::Log::Info("varrow: " + std::to_string(sdl.FramesRun()) + " frames" +
                              (cl.screenshot.empty() ? "" : ", screenshot " + cl.screenshot));
    }
    return status;
}
