#pragma once
// The kinds of game. The values are stored data: the achievement table groups its rows by
// them and the progress store writes the name of a non-level mode into a preference key.
#include <cstdint>
#include <string>

namespace com::tarnwick::varrow::config {

enum class GameMode : int32_t {
    LevelMode = 0,    // a numbered level; the clock counts down from the level's time; up to 3 stars
    ClassicMode = 1,  // random targets; the clock counts up from zero
    TimedMode = 2,    // endless batches of random targets; the clock counts down from 15 seconds
    // Random targets at the player's own pace: no clock shown, no penalty, no way to lose. Not 3:
    // the achievement table's "type" 3 is its every-game group.
    RelaxedMode = 4,
};

// Whether a stored mode value names a mode of this build.
bool IsGameMode(int32_t value);

// "LevelMode", "ClassicMode" or "TimedMode"; the decimal value for anything else.
std::string GameModeName(GameMode mode);

}  // namespace com::tarnwick::varrow::config
