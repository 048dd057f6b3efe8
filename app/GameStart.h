#pragma once
// What a run starts with: a scene, or a game of a mode or level, with or without the built-in
// player; and starting it on an engine.
#include <functional>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "engine/Engine.h"

namespace app {

struct GamePlan {
    std::string scene;            // a scene to load as it is ("" when a game is started)
    std::string mode;             // "level", "classic", "timed" ("" with a plain scene)
    int level = 1;
    bool resume = false;          // continue the saved game (mode and level come from it)
    std::string daily;            // "YYYY-MM-DD": that date's daily field
    bool autoplay = false;
    bool tour = false;
    float missRate = 0;
    bool trace = false;           // the player prints a line before each tap
    bool hints = false;           // the player uses the free hint whenever it is ready
    bool quitAfterGame = false;   // a direct game ends the run once it is over
    std::string shotsDir = "varrow-shots";  // where the tour writes its screenshots
    // Writes a PNG of the next drawn frame to the given file (set by the app from its backend).
    std::function<void(const std::string&)> screenshot;
    // How many screenshots could not be written so far (set by the app from its backend).
    std::function<int()> screenshotsFailed;
    // Resizes the screen before the next frame (set by the app from its backend).
    std::function<void(int, int)> resize;
};

GamePlan PlanFromCommandLine(const CommandLine& cl, bool headless);
// "" when --daily's date is one that can be played now, else one line saying why ("--daily:
// '2027-02-30' is not a day of February 2027", or a date after today by the game's clock).
std::string DailyDateProblem(const std::string& text);
// The plan's game for a line of the log: "the level 3 game", "the classic game", "the saved game".
std::string GameName(const GamePlan& plan);
// "--resume: no saved game ..." when there is no store at the path to look in (nothing is
// created to find that out), else "".
std::string NoStoreToResume(const std::string& prefsPath);
// Creates the application manager, builds the game's settings and loads its scene, and adds the
// player when asked. Returns "" or one line saying what is wrong (e.g. a level the data lacks).
std::string StartGame(engine::Engine& engine, const GamePlan& plan);

}  // namespace app
