// varrow: starts the game in a window, or headless where there is no display.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/GameStart.h"
#include "app/Tour.h"
#include "app/TourStore.h"
#include "app/ObjectTemplateCheck.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/backend/App.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/StopSignal.h"
#include "engine/PendingRecord.h"
#include "engine/Prefs.h"
#include "game/check/DataChecker.h"
#include "game/check/AssetFileCheck.h"
#include "game/check/TextLengthCheck.h"
#include "game/config/SavedGame.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "game/manager/ProgressFile.h"
#include "game/manager/ProgressTransfer.h"
#include "kit/util/LocalAdService.h"
#include "scenes/Scenes.h"

namespace {

constexpr int HEADLESS_FRAMES = 300;

int BadCommandLine(const std::string& error) {
    std::fprintf(stderr, "varrow: %s\n\n%s", error.c_str(), app::CommandLineUsage().c_str());
    return 2;
}

// The packaged assets and the ones generated at build time. An installed program keeps them in
// ../share/varrow/ beside its own folder and finds them from where it runs, so the installed tree
// can be moved; a program in its build tree reads the source tree's and the build's.
struct DataFolders {
    std::string assets = VARROW_ASSETS_DIR;
    std::string generated = VARROW_GENERATED_ASSETS_DIR;
};

DataFolders FindDataFolders() {
    const std::string program = engine::SdlPlatform::ProgramFolder();
    if (program.empty()) return {};
    const std::filesystem::path share = (std::filesystem::path(program) / ".." / "share" / "varrow").lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_directory(share / "assets", ec)) return {};
    return {(share / "assets").string(), (share / "generated-assets").string()};
}

// Packaged assets first (or --assets before them, or instead of them with --assets-only), then
// the generated ones.
std::vector<std::string> AssetRoots(const app::CommandLine& cl) {
    static const DataFolders data = FindDataFolders();
    std::vector<std::string> roots;
    if (!cl.assets.empty()) roots.push_back(cl.assets);
    if (!cl.assetsOnly) roots.push_back(data.assets);
    roots.push_back(data.generated);
    return roots;
}

// The store's file: the one named (--prefs, VARROW_PREFS; named is then true), else the per-user
// data folder's, else ":memory:".
std::string PrefsPath(const app::CommandLine& cl, const engine::EngineConfig& config, bool& named) {
    named = true;
    if (!cl.prefs.empty()) return cl.prefs;
    if (const char* env = std::getenv("VARROW_PREFS"); env && *env) return env;
    named = false;
    if (config.persistentDataPath.empty()) return ":memory:";
    return (std::filesystem::path(config.persistentDataPath) / "prefs.sqlite").string();
}

// What a run stopped by a signal leaves behind, for its closing line.
std::string WhatWasSaved(const engine::Prefs& prefs) {
    if (prefs.InMemory()) return "nothing was saved (the store is in memory)";
    if (!prefs.IsPersistent()) return "nothing was saved ('" + prefs.Path() + "' is read only)";
    std::string what = "every result and setting written before it is in '" + prefs.Path() + "'";
    // After a failed write the stored game may be an earlier moment of it: say so, not "kept".
    if (prefs.HasKey(com::tarnwick::varrow::config::SavedGame::GAME_IN_PLAY_PREFS))
        what += prefs.FailedWrites() > 0 ? " (the game in play is kept as of its last save that succeeded: the next start offers to continue it)"
                                         : " (the game in play is kept: the next start offers to continue it)";
    if (prefs.FailedWrites() > 0) what += "; " + std::to_string(prefs.FailedWrites()) + " write(s) to it failed (see above)";
    return what;
}

void RegisterScenes(engine::Engine& engine) {
    scenes::RegisterAll(engine);
}

// A stored text on one line of --print-prefs: a NUL, a tab, a line break or another control
// character (and the backslash) as an escape, so "coins\0x" never reads as a second "coins".
std::string Printable(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else out += static_cast<char>(c);
    }
    return out;
}

// Prints the store read-only: nothing at the path is created, moved or changed. No store, or one
// that cannot be read, is one line on stderr and exit 1.
int PrintPrefs(const engine::EngineConfig& config) {
    std::string error;
    const std::unique_ptr<engine::Prefs> prefs = engine::Prefs::OpenReadOnly(config.prefsPath, error);
    if (!prefs) {
        std::fprintf(stderr, "varrow: --print-prefs: %s\n", error.c_str());
        return 1;
    }
    for (const auto& entry : prefs->All()) {
        const char* type = entry.type == engine::Prefs::Entry::Type::Int     ? "int"
                           : entry.type == engine::Prefs::Entry::Type::Float ? "float"
                                                                             : "string";
        std::printf("%s\t%s\t%s\n", Printable(entry.key).c_str(), type, Printable(entry.text).c_str());
    }
    return 0;
}

// Writes the store's progress as a progress file, reading the store read-only.
int ExportProgress(const engine::EngineConfig& config, const std::string& file) {
    using com::tarnwick::varrow::manager::ProgressTransfer;
    std::string error;
    const std::unique_ptr<engine::Prefs> prefs = engine::Prefs::OpenReadOnly(config.prefsPath, error);
    if (!prefs) {
        std::fprintf(stderr, "varrow: --export: %s\n", error.c_str());
        return 1;
    }
    const std::vector<engine::Prefs::Entry> entries = ProgressTransfer::Collect(*prefs);
    const std::string text = com::tarnwick::varrow::manager::ProgressFile::Encode(entries);
    const std::string what = ProgressTransfer::Describe(ProgressTransfer::Summarize(entries));
    if (file == "-") {
        std::printf("%s\n", text.c_str());
        if (std::fflush(stdout) != 0) return 1;
        std::fprintf(stderr, "varrow: exported %s from '%s'\n", what.c_str(), prefs->Path().c_str());
        return 0;
    }
    if (!ProgressTransfer::WriteFile(file, text, error)) {
        std::fprintf(stderr, "varrow: --export: %s\n", error.c_str());
        return 1;
    }
    std::printf("varrow: exported %s from '%s' to '%s' (%zu bytes)\n", what.c_str(), prefs->Path().c_str(), file.c_str(),
                text.size() + 1);
    return 0;
}

// Reads a progress file, says what it holds, then joins it into the store. A file that cannot
// be imported is refused before the store is opened, so the store stays exactly as it was.
int ImportProgress(const engine::EngineConfig& config, const std::string& file) {
    using com::tarnwick::varrow::manager::ProgressTransfer;
    std::string text, why;
    std::vector<engine::Prefs::Entry> entries;
    if (!ProgressTransfer::ReadFile(file, text, why)) {
        std::fprintf(stderr, "varrow: --import: %s\n", why.c_str());
        return 1;
    }
    if (!ProgressTransfer::Read(text, entries, why)) {
        std::fprintf(stderr, "varrow: --import: '%s' %s\n", file.c_str(), why.c_str());
        return 1;
    }
    std::printf("varrow: '%s' holds %s\n", file.c_str(), ProgressTransfer::Describe(ProgressTransfer::Summarize(entries)).c_str());
    if (config.prefsPath == ":memory:" || config.prefsPath.empty()) {
        std::fprintf(stderr, "varrow: --import: there is no store to import into (no per-user data folder; name one with --prefs)\n");
        return 1;
    }
    engine::Prefs prefs(config.prefsPath);
    size_t changed = 0;
    if (std::string failed = ProgressTransfer::Apply(prefs, entries, &changed); !failed.empty()) {
        std::fprintf(stderr, "varrow: --import: %s\n", failed.c_str());
        return 1;
    }
    if (changed == 0) std::printf("varrow: '%s' already holds all of it: nothing changed\n", prefs.Path().c_str());
    else std::printf("varrow: imported into '%s': %zu value(s) changed\n", prefs.Path().c_str(), changed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::CommandLine cl;
    if (std::string err = app::ParseCommandLine({argv + 1, argv + argc}, cl); !err.empty()) return BadCommandLine(err);
    // A date is checked apart from the other options: its one line says what is wrong with it.
    if (!cl.daily.empty()) {
        if (std::string err = app::DailyDateProblem(cl.daily); !err.empty()) {
            std::fprintf(stderr, "varrow: %s\n", err.c_str());
            return 2;
        }
    }
    if (cl.help) {
        std::printf("%s", app::CommandLineUsage().c_str());
        return 0;
    }
    if (cl.version) {
        std::printf("varrow %s\n", VARROW_VERSION);
        return 0;
    }
    if (cl.checkData) {
        // An error the readers log on their way counts as a problem too: the count never says 0
        // after an [error] line.
        engine::Log::Capture logged;
        auto problems = com::tarnwick::varrow::config::DataChecker::Check(AssetRoots(cl));
        for (std::string& problem : app::CheckObjectTemplates(AssetRoots(cl))) problems.push_back(std::move(problem));
        for (std::string& problem : com::tarnwick::varrow::config::AssetFileCheck::Check(AssetRoots(cl)))
            problems.push_back(std::move(problem));
        for (std::string& problem : com::tarnwick::varrow::config::TextLengthCheck::Check(AssetRoots(cl)))
            problems.push_back(std::move(problem));
        for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
        const size_t count = problems.size() + logged.Count(engine::LogLevel::Error);
        std::fprintf(stderr, "varrow: %zu problem(s) in the game data\n", count);
        return count == 0 ? 0 : 1;
    }
    if (!cl.verbose) engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    // Without --seed every start draws a new field; the seed is logged so a run can be repeated.
    const uint32_t seed = cl.seed ? *cl.seed : std::random_device{}();
    engine::Random::Seed(seed);
    engine::Log::Info("varrow: seed " + std::to_string(seed));
    if (!cl.ads.empty()) {
        com::tarnwick::plinth::util::LocalAdService::Mode mode{};
        com::tarnwick::plinth::util::LocalAdService::ParseMode(cl.ads, mode);
        com::tarnwick::plinth::util::LocalAdService::SetDefaultMode(mode);
    }

    // A field log that could not be written fails the run: a caller reads the file afterwards.
    auto fieldLogFailed = std::make_shared<bool>(false);
    if (!cl.fieldLog.empty()) {
        const std::string file = cl.fieldLog;
        com::tarnwick::varrow::manager::GameManagerScript::SetFieldBuiltHook([file, fieldLogFailed](const std::string& field) {
            int error = 0;
            if (std::FILE* f = std::fopen(file.c_str(), "w")) {
                if (std::fwrite(field.data(), 1, field.size(), f) != field.size()) error = errno ? errno : EIO;
                // A full device takes the write into the buffer and refuses it at the close.
                if (std::fclose(f) != 0 && error == 0) error = errno ? errno : EIO;
            } else {
                error = errno;
            }
            if (error == 0 || *fieldLogFailed) return;
            *fieldLogFailed = true;
            engine::Log::Error("varrow: --field-log: '" + file + "' cannot be written: " + std::strerror(error));
        });
    }

    engine::SdlAppOptions options;
    options.platform.headless = cl.headless;
    options.platform.width = cl.windowWidth;
    options.platform.height = cl.windowHeight;
    options.screenshot = cl.screenshot;
    engine::App sdl(options);
    if (!sdl.Ok()) return 1;

    // Where there is no display and nothing else was asked for, the player shows the game.
    app::GamePlan plan = app::PlanFromCommandLine(cl, sdl.Headless());
    plan.screenshot = [&sdl](const std::string& file) { sdl.RequestScreenshot(file); };
    plan.screenshotsFailed = [&sdl] { return sdl.ScreenshotsFailed(); };
    plan.resize = [&sdl](int width, int height) { sdl.RequestResize(width, height); };

    engine::EngineConfig config;
    config.assetRoots = AssetRoots(cl);
    sdl.Configure(config);
    bool storeNamed = false;
    config.prefsPath = PrefsPath(cl, config, storeNamed);
    if (cl.printPrefs) return PrintPrefs(config);
    if (!cl.exportFile.empty()) return ExportProgress(config, cl.exportFile);
    if (!cl.importFile.empty()) return ImportProgress(config, cl.importFile);
    // A look for a saved game that finds no store creates none.
    if (plan.resume)
        if (std::string none = app::NoStoreToResume(config.prefsPath); !none.empty()) {
            std::fprintf(stderr, "varrow: %s\n", none.c_str());
            return 1;
        }
    // The tour with no store named plays on one of its own: the player's progress is not its to
    // change. It outlives the engine, which closes the store first.
    std::optional<app::TourStore> tourStore;
    if (plan.tour && !storeNamed) {
        storeNamed = true;  // by the tour: a store in memory, if it comes to that, is meant
        tourStore.emplace();
        if (tourStore->Ok()) {
            config.prefsPath = tourStore->Path();
            engine::Log::Info("varrow: the tour plays on a store of its own, removed at exit: '" + config.prefsPath + "'");
        } else {
            engine::Log::Warning("varrow: the tour's own store cannot be made " + tourStore->Problem() +
                                 "; it plays on a store in memory");
            tourStore.reset();
            config.prefsPath = ":memory:";
        }
    }
    // Only a store named ":memory:" on purpose is meant to keep nothing.
    const bool throwawayStore = storeNamed && (config.prefsPath == ":memory:" || config.prefsPath.empty());
    if (!storeNamed && config.prefsPath == ":memory:")
        engine::Log::Error("varrow: no per-user data folder (" + sdl.DataFolderProblem() +
                           "); the store is in memory and nothing will be saved");

    int status = 0;
    {
        engine::Engine engine(config);
        sdl.Attach(engine);
        RegisterScenes(engine);
        if (!plan.scene.empty() && !engine.HasScene(plan.scene)) return BadCommandLine("--scene: unknown scene '" + plan.scene + "'");
        if (std::string err = app::StartGame(engine, plan); !err.empty()) {
            std::fprintf(stderr, "varrow: %s\n", err.c_str());
            return 1;
        }
        const std::string scene = engine.ActiveScene();
        // The option is read here, not at parse time: headless may also come from a missing display.
        sdl.SetFrameLimit(cl.frames.value_or(sdl.Headless() && !plan.autoplay ? HEADLESS_FRAMES : 0));
        engine::Log::Info(std::string("varrow ") + VARROW_VERSION + ": " + (sdl.Headless() ? "headless" : "window") + " " +
                          std::to_string(engine.ScreenWidth()) + "x" + std::to_string(engine.ScreenHeight()) + ", " +
                          sdl.Platform().RendererName() + " renderer, scene " + scene);
        // What follows the last frame is handed to the loop: a browser's loop never returns here.
        status = sdl.Run(engine, [&](int runStatus) {
            if (const int signal = sdl.StoppedBy(); signal != 0) {
                // As when the window loses focus: the game in play is saved as it stands now, not
                // as of its last tap or periodic save.
                engine.SetPaused(true);
                const std::string saved = tourStore ? "the tour played on a store of its own, now removed: the player's store was not touched"
                                                    : WhatWasSaved(engine.prefs());
                std::fprintf(stderr, "varrow: stopped by %s; %s\n", engine::StopSignal::Name(signal).c_str(), saved.c_str());
                return 128 + signal;
            }
            // Every failed screenshot has logged its line; the other failures say theirs here.
            if (auto* tour = engine.FindObjectOfType<app::Tour>(true); tour && (tour->failed || !tour->finished)) {
                if (!tour->finished && cl.frames && sdl.FramesRun() >= *cl.frames)
                    std::fprintf(stderr, "varrow: the tour was cut short by --frames %d before it visited every screen\n", *cl.frames);
                else if (!tour->finished)
                    std::fprintf(stderr, "varrow: the run ended before the tour visited every screen\n");
                else
                    std::fprintf(stderr, "varrow: the tour finished with errors (see above)\n");
                runStatus = 1;
            }
            if (auto* player = engine.FindObjectOfType<app::AutoPlayer>(true)) {
                if (!player->gaveUp.empty()) {
                    std::fprintf(stderr, "varrow: the built-in player gave up after %s\n", player->gaveUp.c_str());
                    runStatus = 1;
                } else if (plan.quitAfterGame && player->gamesFinished == 0) {
                    // A game asked for and not played to its end is not a success, as for the tour.
                    if (cl.frames && sdl.FramesRun() >= *cl.frames)
                        std::fprintf(stderr, "varrow: %s was cut short by --frames %d before it ended\n", app::GameName(plan).c_str(), *cl.frames);
                    else
                        std::fprintf(stderr, "varrow: the run ended before %s did\n", app::GameName(plan).c_str());
                    runStatus = 1;
                }
            }
            if (*fieldLogFailed) runStatus = 1;
            if (auto* player = engine.FindObjectOfType<app::AutoPlayer>(true); player && player->gamesUnsaved > 0 && !throwawayStore) {
                const engine::Prefs& prefs = engine.prefs();
                const std::string where = prefs.InMemory()       ? " (the store is in memory)"
                                          : !prefs.IsPersistent() ? " ('" + prefs.Path() + "' is read only)"
                                                                  : " to '" + prefs.Path() + "' (see above)";
                std::fprintf(stderr, "varrow: %d game result(s) could not be saved%s\n", player->gamesUnsaved, where.c_str());
                runStatus = 1;
            }
            // A result kept for later gets its last try of this run now; what is still not in the
            // store is named, with where it waits (the next start writes it) or that it is lost.
            if (auto* manager = engine.FindObjectOfType<com::tarnwick::varrow::manager::Manager>(true); manager && !throwawayStore) {
                manager->Results().FinalTry();
                for (const auto& held : manager->Results().Kept()) {
                    const engine::PendingRecord pending(engine.prefs().Path());
                    if (held.onDisk)
                        std::fprintf(stderr, "varrow: the result of %s could not be saved in '%s' yet: it is kept in '%s' and saved at the next start\n",
                                     held.result.Describe().c_str(), engine.prefs().Path().c_str(), pending.Path().c_str());
                    else if (held.uncertain)
                        std::fprintf(stderr, "varrow: the result of %s could not be saved for sure: the disk did not confirm its commit to '%s' (see above); it may or may not be there\n",
                                     held.result.Describe().c_str(), engine.prefs().Path().c_str());
                    else
                        std::fprintf(stderr, "varrow: the result of %s could not be saved: every try failed (see above), and it is lost\n",
                                     held.result.Describe().c_str());
                    runStatus = 1;
                }
            }
            if (sdl.Headless()) {
                // Drawn and skipped frames apart: a frame equal to the last one costs almost nothing.
                std::string drawn;
                if (const engine::SdlRenderer* r = sdl.Renderer())
                    drawn = " (" + std::to_string(r->GetStats().framesDrawn) + " drawn, " +
                            std::to_string(r->GetStats().framesSkipped) + " unchanged and skipped)";
                engine::Log::Info("varrow: " + std::to_string(sdl.FramesRun()) + " frames" + drawn +
                                  (cl.screenshot.empty() ? "" : ", screenshot " + cl.screenshot));
            }
            return runStatus;
        });
    }
    return status;
}
