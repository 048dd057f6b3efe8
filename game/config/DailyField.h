#pragma once
// The daily field: for each calendar date one level-like game, the same for every player. Its
// size, targets with their counts, clock, star times and the field's seed are drawn from the date
// and the data's version alone (the rules' version below and the kinds of object the game
// ships), never from the run's random stream or the store, so two devices get the same field on
// the same day. The sizes are those of the shipped levels' middle range, whose copies the
// reachability sweep checks at every window shape.
#include <cstdint>
#include <string>
#include <vector>

#include "game/config/DailyDate.h"
#include "game/config/GameInfo.h"

namespace com::tarnwick::varrow::config {

class DailyField {
public:
    // Changes whenever the rules below change, so a new build's field is new for every date.
    static constexpr const char* RULES_VERSION = "daily-1";
    static constexpr int MIN_TARGETS = 4, MAX_TARGETS = 6;  // kinds to find
    static constexpr int MIN_COPIES = 2, MAX_COPIES = 4;    // copies to find of each

    // The date's game settings (level mode rules, levelID 0, dailyDate and dailySeed set), its
    // targets drawn from kinds (the object templates, in the scene's order). Throws
    // std::invalid_argument when kinds is empty.
    static GameInfo Make(const DailyDate& date, const std::vector<std::string>& kinds);
};

}  // namespace com::tarnwick::varrow::config
