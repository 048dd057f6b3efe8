/*
 * Builds the settings record of one game by storing every argument as given, with the lists and
 * the count map moved into place instead of copied once more.
 */
#include "game/config/GameInfo.h"

#include <utility>

namespace com::tarnwick::varrow::config {

// Initialisers run in the order of the fields, not of the parameters; each one reads only its own
// parameter, so the two orders may differ.
GameInfo::GameInfo(GameMode gameMode_, float gameTime_, int32_t howManyObjects_, float width_, float height_,
                   int32_t correctIdCount_, std::optional<std::vector<std::string>> correctObjects_,
                   std::optional<IdCountMap> createHowMany_, int32_t levelID_,
                   std::optional<std::array<int32_t, 3>> starTimes_)
    : gameMode(gameMode_),
      howManyObjects(howManyObjects_),
      gameTime(gameTime_),
      width(width_),
      height(height_),
      correctIdCount(correctIdCount_),
      correctObjects(std::move(correctObjects_)),
      correctObjectCounts(std::move(createHowMany_)),
      levelID(levelID_),
      starTimes(starTimes_) {}

}  // namespace com::tarnwick::varrow::config
