#pragma once
// The record of one daily field: the first finished game of its date, kept for good (a replay
// never changes it). Stored under StoreKeys::Daily(date) as "<stars>;<seconds taken>;<won>;<misses>",
// e.g. "3;72.5;1;0" (the seconds as Config::FloatText writes them, won 1 or 0).
#include <cstdint>
#include <optional>
#include <string>

namespace com::tarnwick::varrow::config {

struct DailyRecord {
    int32_t stars = 0;     // 0..3 (0 when lost)
    float timeTaken = 0;   // seconds of the clock the game used
    bool won = false;
    int32_t misses = 0;    // taps judged a miss

    std::string Encode() const;
    // nullopt with why set when text is not a record this version writes.
    static std::optional<DailyRecord> Decode(const std::string& text, std::string* why = nullptr);
    bool operator==(const DailyRecord&) const = default;
};

}  // namespace com::tarnwick::varrow::config
