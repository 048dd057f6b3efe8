#pragma once
// Reads one level of the level table ("LevelData", an item table) into level-mode settings.
//
// A level is an "item" with the attribute "id" (its number) and the properties "correctIDs"
// (target ids, comma-separated, in the order they are to be found), "howManytoCreate" (copies of
// each target, comma-separated, in the same order), "objectAmount", "gameTime" (seconds),
// "width", "height" (world units) and "oneStar", "twoStars", "threeStars" (least remaining
// seconds for each star), all whole numbers. Ids are not trimmed and empty ids stay.
#include <cstdint>
#include <string>

#include "game/config/GameInfo.h"

namespace com::tarnwick::varrow::config {

class LevelData {
public:
    // The resource path of the shipped level table.
    static constexpr const char* TABLE = "LevelData";

    // The settings of level `level` from the table at resource path `table`: the first id pairs
    // with the first count, and so on; ids without a count stay in correctObjects. Integer
    // properties that are absent or malformed read as -1 (with the item store's warning).
    // Throws, naming the table and level:
    //  - a loading error of the table (missing resource, malformed XML);
    //  - FormatError when a count is not a whole number (a level the table does not hold reads
    //    an empty count, so it fails here too);
    //  - std::out_of_range when there are more counts than ids;
    //  - std::invalid_argument when an id is paired twice.
    static GameInfo Read(const std::string& table, int32_t level);
};

}  // namespace com::tarnwick::varrow::config
