/*
 * Turns the command line into a GamePlan and carries that plan out on an engine.
 * PlanFromCommandLine picks what the run starts with, and StartGame checks the kit settings and
 * the object index, has the Manager prepare the game where one is started directly, and then loads
 * the scene. With autoplay it also adds an AutoPlayer, joined by either the Tour or a component
 * that ends the run. Problems come back as one line of text, with "" meaning none. The preparation
 * comes before LoadScene, so a game that cannot be set up returns its reason with no scene loaded.
 */
#include "app/GameStart.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/AutoPlayer.h"
#include "app/Tour.h"
#include "scenes/MenuScene.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "kit/config/TarnUtilsSettings.h"
#include "game/config/LevelData.h"
#include "game/config/Config.h"
#include "game/manager/Manager.h"
#include "kit/util/XMLManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/ObjectTemplates.h"

namespace app {

using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::varrow::config::LevelData;
using com::tarnwick::varrow::manager::Manager;

namespace {
// The kit settings are part of every build: without them the touch controller stays off and no
// game could be played, so a run without a usable settings asset stops at start, naming it. The
// check parses quietly; the settings' own load on first use reports anything else once.
std::string SettingsProblem(engine::Engine& engine) {
    using com::tarnwick::plinth::config::TarnUtilsSettings;
    const std::string path = TarnUtilsSettings::RESOURCE_PATH;
    const std::string consequence = "; the game cannot start without its kit settings";
    const auto text = engine.resources().TryLoadText(path);
    if (!text) return path + ": not found" + consequence;
    const bool wasQuiet = engine::Log::Quiet();
    engine::Log::SetQuiet(true);
    std::string problem;
    try {
        TarnUtilsSettings::Parse(*text, path);
    } catch (const std::exception& e) {
        problem = path + ": " + e.what() + consequence;
    }
    // Puts back the earlier value rather than false, so a log that was already quiet stays quiet.
    // The catch above lets a failed parse reach this line too.
    engine::Log::SetQuiet(wasQuiet);
    return problem;
}

// A field without objects never ends (nothing to find, no clock in classic): a run that may reach a
// game (the menu, a game, the tour) stops at start, naming what is wrong with the object index.
std::string ObjectsProblem(engine::Engine& engine, const GamePlan& plan) {
    // The tour is listed by itself because its plan leaves the scene empty, although StartGame
    // loads the menu for it. A plan that only loads some other scene starts without an object
    // index.
    const bool mayPlay = plan.tour || plan.resume || !plan.mode.empty() || !plan.daily.empty() || plan.scene == scenes::MENU_SCENE ||
                         plan.scene == scenes::GAMEPLAY_SCENE;
    if (!mayPlay) return "";
    std::string problem;
    // Only an empty list stops the run. A problem reported beside some usable ids is dropped here.
    if (!scenes::ObjectIds(engine, &problem).empty()) return "";
    return std::string(scenes::OBJECT_INDEX) + ": " + problem + "; the game cannot start without objects";
}

// Ends the run a little after the last game, so its popup is on screen for a screenshot.
class QuitAfterGames : public engine::Component {
public:
    AutoPlayer* player = nullptr;
    int games = 1;
    float linger = 1.5f;

protected:
    void Update() override {
        if (!player || player->gamesFinished < games) return;
        // Unscaled time, so the wait does not depend on the game's time scale. At 60 frames a
        // second the 1.5 seconds last about 90 updates after the last game is counted.
        linger -= engine().time.unscaledDeltaTime;
        if (linger <= 0) engine().Quit();
    }
};
}  // namespace

// The first match in the chain decides the start: resume, tour, daily, mode or level, scene, then
// the default. With both a daily date and a mode given, the daily field is planned and the mode is
// left empty.
GamePlan PlanFromCommandLine(const CommandLine& cl, bool headless) {
    GamePlan plan;
    plan.autoplay = cl.autoplay;
    plan.tour = cl.tour;
    plan.missRate = cl.missRate;
    plan.trace = cl.trace;
    plan.hints = cl.hints;
    if (cl.resume) {
        plan.resume = true;
    } else if (cl.tour) {
        plan.tour = true;
        plan.autoplay = true;
    } else if (!cl.daily.empty()) {
        plan.daily = cl.daily;
    } else if (!cl.mode.empty() || cl.level) {
        // A level alone implies level mode, so level 3 without a mode gives "level" and 3. A mode
        // alone gets level 1.
        plan.mode = cl.mode.empty() ? "level" : cl.mode;
        plan.level = cl.level.value_or(1);
    } else if (!cl.scene.empty()) {
        plan.scene = cl.scene;
    } else if (headless) {
        // Nothing asked for and no screen: the player tours the whole game.
        plan.tour = true;
        plan.autoplay = true;
    } else {
        plan.scene = scenes::MENU_SCENE;
    }
    if (!cl.shots.empty()) plan.shotsDir = cl.shots;
    // Only a headless direct game played by the player ends the run by itself. In a window the
    // result stays up, and a tour calls Quit at its own end.
    plan.quitAfterGame = headless && plan.autoplay && (!plan.mode.empty() || plan.resume || !plan.daily.empty());
    return plan;
}

std::string GameName(const GamePlan& plan) {
    if (plan.resume) return "the saved game";
    if (!plan.daily.empty()) return "the daily field of " + plan.daily;
    if (plan.mode == "level") return "the level " + std::to_string(plan.level) + " game";
    if (!plan.mode.empty()) return "the " + plan.mode + " game";
    return "the game";
}

std::string DailyDateProblem(const std::string& text) {
    using com::tarnwick::varrow::config::DailyDate;
    std::string why;
    const std::optional<DailyDate> date = DailyDate::Parse(text, &why);
    if (!date) return "--daily: " + why;
    const DailyDate today = DailyDate::Today();
    // Today itself passes; only a later date is refused.
    if (*date > today)
        return "--daily: " + text + " is after today (" + today.Text() + " by this device's clock); a day's field opens on its day";
    return "";
}

std::string NoStoreToResume(const std::string& prefsPath) {
    if (prefsPath.empty() || prefsPath == ":memory:") return "--resume: no saved game to continue (the store is in memory)";
    std::error_code ec;
    // The error_code form does not throw, and the link itself is looked at, so a link whose target
    // is gone still counts as present. Only a definite "not found" is reported; a path that cannot
    // be examined for another reason gives "".
    const auto status = std::filesystem::symlink_status(prefsPath, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return "--resume: no saved game to continue: there is no store at " + prefsPath;
    return "";
}

std::string StartGame(engine::Engine& engine, const GamePlan& plan) {
    if (std::string problem = SettingsProblem(engine); !problem.empty()) return problem;
    if (std::string problem = ObjectsProblem(engine, plan); !problem.empty()) return problem;
    if (plan.resume) {
        Manager* m = Manager::Instance();
        if (!m) return "the application manager could not be created";
        std::string why;
        std::optional<com::tarnwick::varrow::config::SavedGame> saved = m->SavedGameToOffer(&why);
        // One line: a record that cannot be continued is named with its reason, not also as none.
        if (!saved && why.empty()) return "--resume: no saved game to continue in " + engine.prefs().Path();
        if (!saved) return "--resume: the saved game in " + engine.prefs().Path() + " cannot be continued: " + why;
        try {
            m->ContinueSavedGame(*saved);
        } catch (const std::exception& e) {
            return "--resume: the saved game (" + saved->Describe() + ") cannot be continued: " + e.what();
        }
        std::printf("resume: %s, %d finds, clock %s\n", saved->Describe().c_str(), saved->finds,
                    com::tarnwick::varrow::config::Config::FloatText(saved->clock).c_str());
        std::fflush(stdout);
        engine.LoadScene(scenes::GAMEPLAY_SCENE);
    } else if (!plan.mode.empty()) {
        Manager* m = Manager::Instance();
        if (!m) return "the application manager could not be created";
        const std::string option = "--level " + std::to_string(plan.level);
        try {
            // A level the table lacks is one line, not a warning for every property it misses.
            if (plan.mode == "level" && !XMLManager::GetItemById(LevelData::TABLE, plan.level)) {
                const auto* items = XMLManager::GetItems(LevelData::TABLE);
                // The count is left out when the table itself is missing. Asking for level 99 of
                // 40 gives "--level 99: the level data has no level 99 (it has 40 levels)".
                return option + ": the level data has no level " + std::to_string(plan.level) +
                       (items ? " (it has " + std::to_string(items->size()) + " levels)" : "");
            }
            // Timed is the fall-through, so a new mode needs its own branch here or it starts a
            // timed game.
            if (plan.mode == "level") m->loadGameInfoLevel(plan.level);
            else if (plan.mode == "classic") m->loadGameInfoClassic();
            else if (plan.mode == "relaxed") m->LoadGameInfoRelaxed();
            else m->LoadGameInfoTimed();
        } catch (const std::exception& e) {
            return option + ": the level data has no usable level " +
                   std::to_string(plan.level) + " (" + e.what() + ")";
        }
        engine.LoadScene(scenes::GAMEPLAY_SCENE);
    } else if (!plan.daily.empty()) {
        Manager* m = Manager::Instance();
        if (!m) return "the application manager could not be created";
        const auto date = com::tarnwick::varrow::config::DailyDate::Parse(plan.daily);
        // DailyDateProblem parses the same text again, this time collecting the reason.
        if (!date) return DailyDateProblem(plan.daily);
        try {
            m->LoadGameInfoDaily(*date);
        } catch (const std::exception& e) {
            return "--daily " + plan.daily + ": " + e.what();
        }
        engine.LoadScene(scenes::GAMEPLAY_SCENE);
    } else if (plan.tour) {
        engine.LoadScene(scenes::MENU_SCENE);
    } else {
        engine.LoadScene(plan.scene);
    }
    if (plan.autoplay) {
        engine::SceneObject* o = engine.CreateObject("AutoPlayer");
        // The player has to outlive scene changes: a tour goes back and forth between the menu and
        // the gameplay scene, and gamesFinished must keep counting across them.
        engine.DontDestroyOnLoad(o);
        auto* player = o->AddComponent<AutoPlayer>();
        player->missRate = plan.missRate;
        player->trace = plan.trace;
        player->useHints = plan.hints;
        // Read only when tracing is on. Text that is not a number gives 0 through atoi.
        if (const char* stop = std::getenv("VARROW_TRACE_STOP"); stop && plan.trace) player->traceStopAt = std::atoi(stop);
        player->onGameEnd = [](const GameSummary& s) {
            std::printf("%s\n", s.Line().c_str());
            std::fflush(stdout);
        };
        if (plan.tour) {
            auto* tour = o->AddComponent<Tour>();
            tour->player = player;
            tour->screenshotsFailed = plan.screenshotsFailed;
            std::error_code ec;
            // A folder that cannot be created does not stop the tour, since the error is not
            // looked at here. The tour adds the number of unwritten screenshots to its closing
            // line and then counts as failed.
            std::filesystem::create_directories(plan.shotsDir, ec);
            const std::string dir = plan.shotsDir;
            auto sink = plan.screenshot;
            // Captures copies of the folder and the callback, because the tour calls this over
            // many later frames, when the plan may be gone. Tour::Shot has already numbered the
            // name, so "menu" arrives as "01-menu" and becomes "tour-01-menu.png".
            tour->screenshot = [dir, sink](const std::string& name) {
                if (sink) sink((std::filesystem::path(dir) / ("tour-" + name + ".png")).string());
            };
            // May be empty, in which case the tour skips its landscape parts.
            tour->resize = plan.resize;
        } else if (plan.quitAfterGame) {
            // Keeps the player on the won popup while QuitAfterGames counts down, instead of
            // moving on from it.
            player->afterWin = "stay";
            o->AddComponent<QuitAfterGames>()->player = player;
        }
    }
    return "";
}

}  // namespace app
