#pragma once
// Reads one level of the level table ("LevelData", an item table; its fields are described in
// LevelSchema.h) into level-mode settings. Ids are not trimmed and empty ids stay: the reader
// takes what the table holds, and the data checker names what breaks the schema's rules.
#include <cstdint>
#include <string>

#include "game/config/GameInfo.h"
#include "game/config/LevelSchema.h"

namespace com::tarnwick::varrow::config {

class LevelData {
public:
    // The resource path of the shipped level table.
    static constexpr const char* TABLE = LevelSchema::TABLE;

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
