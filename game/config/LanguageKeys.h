#pragma once
// The keys the game forms to ask the language files (LanguageSchema) for a text, beyond the kit's
// own: the one list of them, used where they are formed and by the data checker, so a new key
// the game forms is a constant here, its entry in Required() and its use.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace com::tarnwick::varrow::config {

class LanguageKeys {
public:
    static constexpr const char* EMPTY = "empty";  // the target counter once the last target is found
    // The labels of the achievement groups (AchievementSchema's "type" 0..3).
    static constexpr const char* LEVEL_MODE = "LevelMode";
    static constexpr const char* CLASSIC_MODE = "ClassicMode";
    static constexpr const char* TIMED_MODE = "TimedMode";
    static constexpr const char* GENERAL = "GeneralAch";
    // An achievement's name and explanation, by its row in the table (from 1): prefix + row.
    static constexpr const char* ACHIEVEMENT_NAME_PREFIX = "AchievementDesc";
    static constexpr const char* ACHIEVEMENT_EXPLANATION_PREFIX = "AchievementExp";
    // The banner over an achievement just won.
    static constexpr const char* ACHIEVEMENT_UNLOCKED = "achievementUnlocked";
    // A game's result lines ("{0}" the time or finds) and the new-best mark.
    static constexpr const char* RESULT_FINDS = "resultFinds";
    static constexpr const char* RESULT_BEST = "resultBest";
    static constexpr const char* RESULT_NEW_BEST = "resultNewBest";
    // A level's result in its stars' terms, the time left on the clock ("{0}" the time).
    static constexpr const char* RESULT_TIME_LEFT = "resultTimeLeft";
    static constexpr const char* RESULT_BEST_LEFT = "resultBestLeft";
    // The next star a won level missed ("{0}" its number, "{1}" the time it lacked).
    static constexpr const char* MISSED_STAR = "missedStar";
    // The row labels of a classic or timed result.
    static constexpr const char* RESULT_ROW_TIME = "resultRowTime";
    static constexpr const char* RESULT_ROW_TIME_LEFT = "resultRowTimeLeft";
    static constexpr const char* RESULT_ROW_FINDS = "resultRowFinds";
    static constexpr const char* RESULT_ROW_MISSES = "resultRowMisses";
    static constexpr const char* RESULT_ROW_BEST = "resultRowBest";
    // A power-up the balance cannot pay for ("{0}" the coins it needs).
    static constexpr const char* POWER_UP_NEEDS_COINS = "powerUpNeedsCoins";
    // One that needs a balance above its price, extra time ("{0}" the price).
    static constexpr const char* POWER_UP_NEEDS_MORE_COINS = "powerUpNeedsMoreCoins";
    // The game left in play, offered at the menu, by its mode.
    static constexpr const char* CONTINUE_LEVEL = "continueLevel";
    static constexpr const char* CONTINUE_CLASSIC = "continueClassic";
    static constexpr const char* CONTINUE_TIMED = "continueTimed";
    // The daily field: the menu's card and calendar, its states, the share button and line
    // ("[1]" the date, "[2]" the stars, "[3]" the time, "[4]" the misses).
    static constexpr const char* DAILY_TITLE = "dailyTitle";
    static constexpr const char* DAILY_OPEN = "dailyOpen";              // not played yet today
    static constexpr const char* DAILY_DONE = "dailyDone";              // "[1]" stars, "[2]" time
    static constexpr const char* DAILY_CLOCK_BEHIND = "dailyClockBehind";  // "[1]" the latest record's date
    static constexpr const char* DAILY_STREAK = "dailyStreak";          // "[1]" days in a row
    static constexpr const char* DAILY_STREAK_ONE = "dailyStreakOne";    // a streak of one day
    static constexpr const char* DAILY_PLAY = "dailyPlay";
    static constexpr const char* DAILY_PLAY_AGAIN = "dailyPlayAgain";
    static constexpr const char* DAILY_MONTHS = "dailyMonths";          // twelve names, comma-separated
    static constexpr const char* DAILY_WEEKDAYS = "dailyWeekdays";      // seven, Monday first
    static constexpr const char* SHARE = "share";
    static constexpr const char* SHARE_COPIED = "shareCopied";
    static constexpr const char* DAILY_SHARE_LINE = "dailyShareLine";
    static constexpr const char* DAILY_SHARE_LINE_ONE_MISS = "dailyShareLineOneMiss";
    static constexpr const char* CONTINUE_RELAXED = "continueRelaxed";
    // The free hint's button: ready ("Free"), or the time until it is ("{0}" m:ss).
    static constexpr const char* HINT_FREE = "hintFree";
    // The progress file: the settings' notes ([1] the file) and the import's preview ([1] level,
    // [2] coins, [3] achievements); the digit group mark of a large number ("3,400").
    static constexpr const char* PROGRESS_EXPORTED = "progressExported";
    static constexpr const char* PROGRESS_EXPORT_FAILED = "progressExportFailed";
    static constexpr const char* PROGRESS_NO_FILE = "progressNoFile";
    static constexpr const char* IMPORT_CUT = "importCut";
    static constexpr const char* IMPORT_ALTERED = "importAltered";
    static constexpr const char* IMPORT_NEWER = "importNewer";
    static constexpr const char* IMPORT_NOT_OURS = "importNotOurs";
    static constexpr const char* IMPORT_PREVIEW = "importPreview";
    static constexpr const char* DIGIT_GROUP = "digitGroup";

    // The label key of an achievement group; "" for a group without one.
    static std::string GroupKey(int32_t group);
    // Every key the game and the kit ask for, with the two of each of the table's achievement rows.
    static std::vector<std::string> Required(std::size_t achievementRows);
    // The problem with a key a language file has: an achievement key of a row the table lacks
    // (rows: the table's rows; nullopt when it cannot be read, and no key is held against it).
    static std::optional<std::string> KeyProblem(const std::string& key, std::optional<std::size_t> rows);
};

}  // namespace com::tarnwick::varrow::config
