#pragma once
// The achievement table "AchievementData": the one description of what a row holds and which
// rules a sound table keeps. The evaluator (Achivements), the achievements list
// (AchievementDescCheck) and the game controller take their names from here, and the data checker
// checks every field and rule listed here, so a new field is an entry in Fields() plus its use.
//
// A row is an "item" with the attribute "type" (its group: 0 level, 1 classic, 2 timed, the
// GameMode values; 3 general, evaluated after every game) and these properties:
//   "title"        the row's name: not empty, without a comma (the won list is a comma list),
//                  unique in the table
//   "allCriteria"  the criteria, comma-separated: names of values the game supplies ("time",
//                  "corrObjectClick", "powerUp", "gameWon"), each named once
//   "condition"    four comma-separated fields per criterion: its name again, the comparison
//                  (">", "<", "==", "<=", ">="), the target (a decimal number) and the fold that
//                  moves the running value ("+", "-" or "=")
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::config {

class AchievementSchema {
public:
    static constexpr const char* TABLE = "AchievementData";
    static constexpr const char* GROUP = plinth::util::XMLManager::TYPE;  // the item's attribute
    static constexpr const char* TITLE = "title";
    static constexpr const char* CRITERIA = "allCriteria";
    static constexpr const char* CONDITION = "condition";
    static constexpr int32_t GENERAL_GROUP = 3;  // the highest group; 0..2 are the GameMode values
    static constexpr std::size_t FIELDS_PER_CRITERION = 4;

    // The names of the values a game supplies, built by the game controller at its end.
    static constexpr const char* TIME = "time";
    static constexpr const char* CORRECT_OBJECT_CLICK = "corrObjectClick";
    static constexpr const char* POWER_UP = "powerUp";
    static constexpr const char* GAME_WON = "gameWon";
    static const std::vector<std::string>& GameValues();

    enum class Type {
        Group,      // the attribute: a whole number 0..GENERAL_GROUP
        Title,      // a non-empty name, comma-free, unique in the table
        Criteria,   // a non-empty comma list of game values, each named once
        Condition,  // FIELDS_PER_CRITERION comma-separated fields per criterion (may be absent)
    };
    struct Field {
        const char* name;
        Type type;
    };
    // Every field of a row, in the order a row lists them.
    static const std::vector<Field>& Fields();

    struct Problem {
        std::string where;  // "table", or "row <n>" with " '<title>'" when it has one
        std::string what;
    };
    // The problems of the table's items, in row order; within a row in the order of Fields() and
    // then the rules across fields.
    static std::vector<Problem> Check(const std::vector<pugi::xml_node>& items);
};

}  // namespace com::tarnwick::varrow::config
