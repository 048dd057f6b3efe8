/*
 * Decides which stored keys may travel in a progress file and what values each may hold. A static
 * table has one row per key or key pattern, with its type, its bounds and the way two values are
 * joined. Find maps a key to the first row that fits it, and Check then tests an entry against
 * that row, answering with an empty string or the reason it does not fit. LevelRecord parses a
 * level's result, both for Check and for the join in ProgressTransfer.
 */
#include "game/manager/ProgressSchema.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "game/config/ComfortSettings.h"
#include "game/config/Config.h"
#include "game/config/StoreKeys.h"
#include "kit/config/BaseConfig.h"
#include "kit/manager/BasicCoinSystem.h"
#include "kit/manager/BasicDailySystem.h"
#include "kit/manager/BasicXpSystem.h"
#include "game/manager/SoundManager.h"
#include "kit/util/Language.h"
#include "kit/util/PushNotifications.h"

namespace com::tarnwick::varrow::manager {

using config::ComfortSettings;
using config::Config;
using config::StoreKeys;

namespace {
using Type = ProgressSchema::Type;
using Join = ProgressSchema::Join;
using Row = ProgressSchema::Row;

// Bounds are kept as double because it holds each int32 and each float exactly, so one comparison
// in Check serves both number types without rounding at the limits.
constexpr double INT_MIN_D = std::numeric_limits<int32_t>::min();
constexpr double INT_MAX_D = std::numeric_limits<int32_t>::max();
constexpr double FLOAT_MAX_D = std::numeric_limits<float>::max();
constexpr size_t TITLES_LENGTH = 16384;  // a won list: hundreds of titles
constexpr size_t TEXT_LENGTH = 256;      // a short record or name

// A row for one exact key. maxLength counts only for String rows, and lo and hi are passed as 0
// where a string has no numeric range.
Row Whole(const char* key, Type type, Join join, double lo, double hi, size_t maxLength = 0) {
    return {key, false, "", type, join, lo, hi, maxLength};
}
// A row for the keys that begin with key and go on after it; the bare prefix itself does not
// match.
Row Prefix(const char* key, Type type, Join join, double lo, double hi, size_t maxLength = 0) {
    return {key, true, "", type, join, lo, hi, maxLength};
}
}  // namespace

// Order matters, because Find takes the first row that fits: the row with an empty start and the
// end "_PlayerStatus" gets only keys no row above it claimed. String lengths follow from the form
// of the value: 5 is the length of "false", and 19 that of "dd/MM/yyyy HH:mm:ss".
const std::vector<Row>& ProgressSchema::Rows() {
    using plinth::manager::BasicCoinSystem;
    using plinth::manager::BasicXpSystem;
    // Built once, on the first call, and const from then on, so the row pointers Find hands out
    // stay valid.
    static const std::vector<Row> rows = {
        // Levels and modes.
        Whole(Config::LAST_LEVEL_PREFS, Type::Int, Join::Larger, 1, INT_MAX_D),
        Prefix(StoreKeys::LEVEL_PREFIX, Type::String, Join::LevelRecord, 0, 0, TEXT_LENGTH),
        Prefix(StoreKeys::STARS_PREFIX, Type::String, Join::Larger, 0, 3, 1),
        Prefix(StoreKeys::STATUS_PREFIX, Type::String, Join::Won, 0, 0, 5),
        Prefix(StoreKeys::MODE_PREFIX, Type::String, Join::Device, 0, 0, TEXT_LENGTH),
        Prefix(StoreKeys::BEST_TIME_PREFIX, Type::Float, Join::Smaller, 0, FLOAT_MAX_D),
        Prefix(StoreKeys::BEST_FINDS_PREFIX, Type::Int, Join::Larger, 0, INT_MAX_D),
        // The daily fields' records: a date keeps the record it has; the file fills the dates the
        // device never played.
        Prefix(StoreKeys::DAILY_PREFIX, Type::String, Join::Device, 0, 0, TEXT_LENGTH),
        // Counters.
        Whole(BasicCoinSystem::COIN_PREFS, Type::Float, Join::Larger, 0, BasicCoinSystem::MAX_COINS),
        Whole(BasicXpSystem::XP_PREFS, Type::Float, Join::Larger, 0, FLOAT_MAX_D),
        Whole(BasicDailySystem::LAST_DATE_PREFS, Type::String, Join::Later, 0, 0, 19),
        Whole(BasicDailySystem::CURRENT_DAY_PREFS, Type::Int, Join::Larger, 0, INT_MAX_D),
        // Achievements.
        {"", true, "_PlayerStatus", Type::Float, Join::Further, -FLOAT_MAX_D, FLOAT_MAX_D, 0},
        Whole(Config::WON_ACHIEVEMENTS_PREFS, Type::String, Join::Titles, 0, 0, TITLES_LENGTH),
        Whole(Config::LEVEL_MODE_ACHIEVEMENTS_PREFS, Type::String, Join::Titles, 0, 0, TITLES_LENGTH),
        Whole(Config::CLASSIC_MODE_ACHIEVEMENTS_PREFS, Type::String, Join::Titles, 0, 0, TITLES_LENGTH),
        Whole(Config::GENERAL_ACHIEVEMENTS_PREFS, Type::String, Join::Titles, 0, 0, TITLES_LENGTH),
        // Settings.
        Whole(SoundManager::MUSIC_PREFS, Type::Int, Join::File, INT_MIN_D, INT_MAX_D),
        Whole(SoundManager::SOUND_PREFS, Type::Int, Join::File, INT_MIN_D, INT_MAX_D),
        Whole(plinth::util::PushNotifications::NOTIFICATION_PREFS, Type::Int, Join::File, INT_MIN_D, INT_MAX_D),
        Whole(plinth::util::Language::LANGUAGE_PREFS, Type::String, Join::File, 0, 0, 16),
        Whole(Config::FIRST_PLAY_HINT_PREFS, Type::Int, Join::Larger, INT_MIN_D, INT_MAX_D),
        Whole(Config::MINIMAP_PREFS, Type::Int, Join::File, INT_MIN_D, INT_MAX_D),
        Whole(ComfortSettings::OBJECT_SIZE_KEY, Type::Int, Join::File, INT_MIN_D, INT_MAX_D),
        Whole(ComfortSettings::HIGH_CONTRAST_KEY, Type::Int, Join::File, INT_MIN_D, INT_MAX_D),
        Whole(ComfortSettings::LEFT_HANDED_KEY, Type::Int, Join::File, INT_MIN_D, INT_MAX_D),
        Whole(ComfortSettings::REDUCED_MOTION_KEY, Type::Int, Join::File, INT_MIN_D, INT_MAX_D),
        Whole(ComfortSettings::HAPTICS_KEY, Type::Int, Join::File, INT_MIN_D, INT_MAX_D),
    };
    return rows;
}

// Splits at the first semicolon, and both halves must parse to their last character. "12.5;3"
// gives 12.5 and 3, while "12.5", ";3", "12.5;4" and "12.5;3 " give nullopt.
std::optional<std::pair<float, int>> ProgressSchema::LevelRecord(const std::string& text) {
    const size_t semicolon = text.find(';');
    if (semicolon == std::string::npos) return std::nullopt;
    float time = 0;
    int stars = 0;
    const char* mid = text.data() + semicolon;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), mid, time);
    // p must have reached the semicolon, or text such as "12x;3" would pass as 12. from_chars also
    // accepts "inf" and "nan", so finiteness is a test of its own.
    if (ec != std::errc() || p != mid || !std::isfinite(time)) return std::nullopt;
    auto [q, ec2] = std::from_chars(mid + 1, end, stars);
    if (ec2 != std::errc() || q != end || stars < 0 || stars > 3) return std::nullopt;
    return std::make_pair(time, stars);
}

// Walks the table from the top. An empty or overlong key belongs to no row, which keeps it out of
// an export and makes Read refuse a file that holds it.
const Row* ProgressSchema::Find(const std::string& key) {
    if (key.empty() || key.size() > MAX_KEY_LENGTH) return nullptr;
    for (const Row& row : Rows()) {
        const std::string start = row.key;
        const std::string end = row.suffix;
        if (!row.prefix) {
            if (key == start) return &row;
            continue;
        }
        // A prefix row's key has something after its start (and before its end).
        if (key.size() <= start.size() + end.size()) continue;
        if (key.compare(0, start.size(), start) != 0) continue;
        // The size test above keeps this subtraction from wrapping below zero, and keeps the start
        // and the end from overlapping in a short key.
        if (!end.empty() && key.compare(key.size() - end.size(), end.size(), end) != 0) continue;
        return &row;
    }
    return nullptr;
}

// The reason is worded to follow the key's name, since callers put the quoted key before it. The
// type is tested first because the rest depends on how the text is to be read.
std::string ProgressSchema::Check(const Row& row, const engine::Prefs::Entry& entry) {
    if (entry.type != row.type) return "has the wrong type";
    if (row.type == Type::String) {
        if (entry.text.size() > row.maxLength)
            return "is " + std::to_string(entry.text.size()) + " bytes long, longer than " + std::to_string(row.maxLength);
        if (entry.text.find('\0') != std::string::npos) return "holds a NUL byte";
        // Larger on a String row means a number stored as text, so lo and hi apply here too. With
        // bounds 0..3, "3" passes, while "4", "x" and an empty text are refused.
        if (row.join == Join::Larger) {
            // A count kept as text ("Stars_"): a whole number in its bounds.
            int value = 0;
            const char* end = entry.text.data() + entry.text.size();
            auto [p, ec] = std::from_chars(entry.text.data(), end, value);
            if (entry.text.empty() || ec != std::errc() || p != end || value < row.lo || value > row.hi)
                return "is not a whole number in " + std::to_string(static_cast<int>(row.lo)) + ".." +
                       std::to_string(static_cast<int>(row.hi));
        }
        if (row.join == Join::LevelRecord && !ProgressSchema::LevelRecord(entry.text))
            return "is not a '<time left>;<stars>' record";
        if (row.join == Join::Won && entry.text != "true" && entry.text != "false") return "is neither 'true' nor 'false'";
        if (row.join == Join::Later && !BasicDailySystem::ParseDate(entry.text)) return "is not a 'dd/MM/yyyy HH:mm:ss' date";
        return "";
    }
    // Int and Float share this path, as double covers the range of both.
    double value = 0;
    const char* end = entry.text.data() + entry.text.size();
    auto [p, ec] = std::from_chars(entry.text.data(), end, value);
    // The finiteness test cannot be left to the bounds below: NaN compares false with both lo and
    // hi and would pass them.
    if (ec != std::errc() || p != end || !std::isfinite(value)) return "is not a finite number";
    // Both bounds are inclusive: in a row from 1 upward, 1 passes and 0 is refused.
    if (value < row.lo || value > row.hi) return "is out of bounds";
    return "";
}

}  // namespace com::tarnwick::varrow::manager
