#pragma once
// The `varrow` command line: the options of one run, and the parser that fills them.
//
// Adding an option: a field here, and one row in the option table in CommandLine.cpp (its name,
// value name, help line and the few lines that check and store the value).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;               // no window even where there is a display
    bool checkData = false;              // validate the packaged game data, print problems, exit
    std::optional<int> frames;           // frames to run; unset: until quit (300 headless)
    std::optional<uint32_t> seed;        // seeds engine::Random
    std::string screenshot;              // PNG written after the last frame (or on F12)
    std::string prefs;                   // the preference store's file
    std::string assets;                  // an asset root searched before the packaged one
    bool assetsOnly = false;             // with assets: that root replaces the packaged one
    std::string scene;                   // the first scene ("" = the default)
    int windowWidth = 540;               // window points
    int windowHeight = 960;
    // The game.
    bool autoplay = false;               // the built-in player plays (headless or in a window)
    std::string mode;                    // "level", "classic", "timed", "relaxed": start that game directly
    std::optional<int> level;            // with level mode (or alone): the level to start
    bool resume = false;                 // continue the game left in play in the store
    std::string daily;                   // "YYYY-MM-DD": play that date's daily field
    std::string fieldLog;                // file each field's objects are written to
    bool trace = false;                  // the player prints a line before each tap
    float missRate = 0;                  // the autoplayer's share of deliberate misses
    bool hints = false;                  // the autoplayer uses the free hint whenever it is ready
    bool tour = false;                   // the autoplayer tours every screen (from the menu)
    bool printPrefs = false;             // print the preference store and exit
    std::string exportFile;              // write the progress file there ("-": stdout) and exit
    std::string importFile;              // join the progress file into the store and exit
    std::string ads;                     // "none", "local", "instant": the advert stand-in's mode
    std::string shots;                   // the tour's screenshot folder
    bool verbose = false;                // print info lines of the log too
};

// Parses args (without the program name) into out. Returns "" on success, else one line naming
// the option and value at fault, e.g. "--frames: 'abc' is not a number".
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);

// The usage text: one line per option.
std::string CommandLineUsage();

}  // namespace app
