/*
 * Turns a game mode into its name, or into decimal digits for a value outside the enum.
 */
#include "game/config/GameMode.h"

namespace com::tarnwick::varrow::config {

std::string GameModeName(GameMode mode) {
    switch (mode) {
        case GameMode::LevelMode: return "LevelMode";
        case GameMode::ClassicMode: return "ClassicMode";
        case GameMode::TimedMode: return "TimedMode";
    }
    // Reached by a value cast from outside 0 to 2: 7 gives "7".
    return std::to_string(static_cast<int32_t>(mode));
}

}  // namespace com::tarnwick::varrow::config
