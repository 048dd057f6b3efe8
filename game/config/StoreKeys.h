#pragma once
// The preference store's per-level and per-mode keys, built here and nowhere else (what each key
// holds is listed in Config.h). A level id is written in decimal.
#include <cstdint>
#include <string>

#include "game/config/GameMode.h"

namespace com::tarnwick::varrow::config {

class StoreKeys {
public:
    static constexpr const char* LEVEL_PREFIX = "Level_";
    static constexpr const char* STARS_PREFIX = "Stars_";
    static constexpr const char* STATUS_PREFIX = "Status_";
    static constexpr const char* MODE_PREFIX = "Mode_";
    static constexpr const char* BEST_TIME_PREFIX = "BestTime_";
    static constexpr const char* BEST_FINDS_PREFIX = "BestFinds_";
    // Every key of the daily field starts with this, and nothing else does: "Daily_2027-01-05"
    // holds that date's record (DailyRecord).
    static constexpr const char* DAILY_PREFIX = "Daily_";

    static std::string Level(int64_t levelID) { return LEVEL_PREFIX + std::to_string(levelID); }
    static std::string Stars(int64_t levelID) { return STARS_PREFIX + std::to_string(levelID); }
    static std::string Status(int64_t levelID) { return STATUS_PREFIX + std::to_string(levelID); }
    static std::string Mode(GameMode mode) { return MODE_PREFIX + GameModeName(mode); }
    static std::string BestTime(int64_t levelID) { return BEST_TIME_PREFIX + std::to_string(levelID); }
    static std::string BestTime(GameMode mode) { return BEST_TIME_PREFIX + GameModeName(mode); }
    static std::string BestFinds(GameMode mode) { return BEST_FINDS_PREFIX + GameModeName(mode); }
    static std::string Daily(const std::string& date) { return DAILY_PREFIX + date; }
};

}  // namespace com::tarnwick::varrow::config
