#pragma once
// The three kinds of game. The values are stored data: the achievement table groups its rows by
// them and the progress store writes the name of a non-level mode into a preference key.
#include <cstdint>
#include <string>

namespace com::tarnwick::varrow::config {

enum class GameMode : int32_t {
    LevelMode = 0,    // a numbered level; the clock counts down from the level's time; up to 3 stars
    ClassicMode = 1,  // random targets; the clock counts up from zero
    TimedMode = 2,    // endless batches of random targets; the clock counts down from 15 seconds
};

// "LevelMode", "ClassicMode" or "TimedMode"; the decimal value for anything else.
std::string GameModeName(GameMode mode);

}  // namespace com::tarnwick::varrow::config
