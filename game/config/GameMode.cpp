/*
 * Maps a mode to its name and tells whether a raw number is a mode; a new mode needs a case in
 * both switches.
 */
#include "game/config/GameMode.h"

namespace com::tarnwick::varrow::config {

std::string GameModeName(GameMode mode) {
    switch (mode) {
        case GameMode::LevelMode: return "LevelMode";
        case GameMode::ClassicMode: return "ClassicMode";
        case GameMode::TimedMode: return "TimedMode";
        case GameMode::RelaxedMode: return "RelaxedMode";
    }
    return std::to_string(static_cast<int32_t>(mode));
}

bool IsGameMode(int32_t value) {
    // The enum's fixed underlying type makes this cast valid for every int32_t; 3 matches no case.
    switch (static_cast<GameMode>(value)) {
        case GameMode::LevelMode:
        case GameMode::ClassicMode:
        case GameMode::TimedMode:
        case GameMode::RelaxedMode: return true;
    }
    return false;
}

}  // namespace com::tarnwick::varrow::config
