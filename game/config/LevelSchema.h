#pragma once
// The level table "LevelData": the one description of what a level holds and which rules a
// sound level keeps. The reader (LevelData::Read) takes its field names from here and the data
// checker checks every field and rule listed here, so a new field is an entry in Fields() plus
// its use.
//
// A level is an "item" with the attribute "id" (its number; ids run 1, 2, ... without gaps) and
// these properties:
//   "correctIDs"       target ids, comma-separated, in the order they are to be found; each one
//                      unique, not empty, without white space (ids are not trimmed), with a
//                      picture at Images/objects/<id>.png
//   "howManytoCreate"  copies of each target, comma-separated, in the same order; one whole count
//                      of at least 1 per id
//   "objectAmount"     objects on the field, above 0; the targets' copies are at most half of it
//   "gameTime"         seconds on the clock, above 0
//   "width", "height"  the field, world units, above 0
//   "oneStar", "twoStars", "threeStars"  least remaining seconds for each star:
//                      0 <= oneStar < twoStars < threeStars < gameTime
// All numbers are whole numbers.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::config {

class LevelSchema {
public:
    static constexpr const char* TABLE = "LevelData";
    static constexpr const char* ID = plinth::util::XMLManager::ID;  // the item's attribute
    static constexpr const char* CORRECT_IDS = "correctIDs";
    static constexpr const char* COUNTS = "howManytoCreate";
    static constexpr const char* OBJECT_AMOUNT = "objectAmount";
    static constexpr const char* GAME_TIME = "gameTime";
    static constexpr const char* WIDTH = "width";
    static constexpr const char* HEIGHT = "height";
    static constexpr const char* ONE_STAR = "oneStar";
    static constexpr const char* TWO_STARS = "twoStars";
    static constexpr const char* THREE_STARS = "threeStars";

    enum class Type {
        IdList,     // comma-separated target ids
        CountList,  // comma-separated whole counts, one per id
        Integer,    // one whole number
    };
    struct Field {
        const char* name;
        Type type;
        std::optional<int32_t> above;  // an Integer must be greater than this (none: any value)
    };
    // Every property of a level, in the order a level lists them.
    static const std::vector<Field>& Fields();

    // The problems of one level item, one text each ("\"gameTime\" must be above 0"), in the
    // order of Fields() and then the rules across fields. hasPicture tells whether an object id
    // has its picture.
    static std::vector<std::string> Check(pugi::xml_node item, const std::function<bool(const std::string&)>& hasPicture);
};

}  // namespace com::tarnwick::varrow::config
