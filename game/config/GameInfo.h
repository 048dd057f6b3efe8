#pragma once
// The settings of one game. The application manager holds the current record and the gameplay
// scene's controller works on the very same one (shared ownership), so the controller's target
// draws are visible through the manager. "None" values are empty optionals.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/config/GameMode.h"
#include "game/config/IdCountMap.h"

namespace com::tarnwick::varrow::config {

struct GameInfo {
    // The values in the order the settings operations pass them (not the field order); stored
    // without any check. createHowMany becomes correctObjectCounts.
    GameInfo(GameMode gameMode, float gameTime, int32_t howManyObjects, float width, float height,
             int32_t correctIdCount, std::optional<std::vector<std::string>> correctObjects,
             std::optional<IdCountMap> createHowMany, int32_t levelID,
             std::optional<std::array<int32_t, 3>> starTimes);

    GameMode gameMode;
    int32_t howManyObjects;  // objects asked of the field generator
    float gameTime;          // seconds on the clock at the start (0 in classic mode: it counts up)
    float width;             // play field, world units, centred on the origin
    float height;
    int32_t correctIdCount;  // target kinds drawn at random (classic, timed); 0 in level mode
    // Target ids in the order they are to be found; none until filled (classic and timed mode
    // fill it from a draw when the game starts).
    std::optional<std::vector<std::string>> correctObjects;
    // Copies to find per target id; none until filled.
    std::optional<IdCountMap> correctObjectCounts;
    int32_t levelID;  // the level number in level mode, else 0
    // Level mode: least remaining seconds for the first, second and third star; none otherwise.
    std::optional<std::array<int32_t, 3>> starTimes;

    // The daily field's date ("2027-01-05"), "" for any other game; such a game plays by level
    // mode's rules (levelID 0) and its field is built from dailySeed, not from the run's stream.
    std::string dailyDate;
    uint32_t dailySeed = 0;
    bool Daily() const { return !dailyDate.empty(); }
};

}  // namespace com::tarnwick::varrow::config
