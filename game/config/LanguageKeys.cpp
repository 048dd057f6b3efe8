/*
 * Lists the text keys a language file has to hold and judges the numbered achievement keys it does
 * hold. Required and KeyProblem share the two achievement prefixes and both count rows from 1, so
 * they have to be given the same table's row count to agree.
 */
#include "game/config/LanguageKeys.h"

#include "kit/util/LanguageSchema.h"

namespace com::tarnwick::varrow::config {

// The numbers are achievement group types, not GameMode values: 3 is the general group, and
// RelaxedMode's 4 falls through to "".
std::string LanguageKeys::GroupKey(int32_t group) {
    switch (group) {
        case 0: return LEVEL_MODE;
        case 1: return CLASSIC_MODE;
        case 2: return TIMED_MODE;
        case 3: return GENERAL;
        default: return "";
    }
}

std::vector<std::string> LanguageKeys::Required(std::size_t achievementRows) {
    std::vector<std::string> keys{EMPTY,       LEVEL_MODE,      CLASSIC_MODE,         TIMED_MODE,     GENERAL,
                                  RESULT_FINDS,    RESULT_BEST,          RESULT_NEW_BEST, POWER_UP_NEEDS_COINS,
                                  POWER_UP_NEEDS_MORE_COINS, ACHIEVEMENT_UNLOCKED, RESULT_TIME_LEFT, RESULT_BEST_LEFT,
                                  MISSED_STAR, RESULT_ROW_TIME, RESULT_ROW_TIME_LEFT, RESULT_ROW_FINDS, RESULT_ROW_MISSES,
                                  RESULT_ROW_BEST,
                                  CONTINUE_LEVEL, CONTINUE_CLASSIC, CONTINUE_TIMED, CONTINUE_RELAXED, HINT_FREE,
                                  DAILY_TITLE, DAILY_OPEN, DAILY_DONE, DAILY_CLOCK_BEHIND, DAILY_STREAK, DAILY_STREAK_ONE, DAILY_PLAY,
                                  DAILY_PLAY_AGAIN, DAILY_MONTHS, DAILY_WEEKDAYS, SHARE, SHARE_COPIED, DAILY_SHARE_LINE,
                                  DAILY_SHARE_LINE_ONE_MISS,
                                  PROGRESS_EXPORTED, PROGRESS_EXPORT_FAILED, PROGRESS_NO_FILE, IMPORT_CUT,
                                  IMPORT_ALTERED, IMPORT_NEWER, IMPORT_NOT_OURS, IMPORT_PREVIEW, DIGIT_GROUP};
    // The kit's keys come from its own list, so a key added there is required here without a
    // change.
    for (const std::string& key : com::tarnwick::plinth::util::LanguageSchema::KitKeys()) keys.push_back(key);
    // Two rows add AchievementDesc1, AchievementExp1, AchievementDesc2 and AchievementExp2, in
    // that order; no rows add nothing.
    for (std::size_t n = 1; n <= achievementRows; ++n) {
        keys.push_back(ACHIEVEMENT_NAME_PREFIX + std::to_string(n));
        keys.push_back(ACHIEVEMENT_EXPLANATION_PREFIX + std::to_string(n));
    }
    return keys;
}

std::optional<std::string> LanguageKeys::KeyProblem(const std::string& key, std::optional<std::size_t> rows) {
    if (!rows) return std::nullopt;
    for (const char* prefix : {ACHIEVEMENT_NAME_PREFIX, ACHIEVEMENT_EXPLANATION_PREFIX}) {
        const std::string p = prefix;
        // A bare prefix names no row, so it is not judged; the loop goes on to the other prefix.
        if (key.rfind(p, 0) != 0 || key.size() == p.size()) continue;
        const std::string number = key.substr(p.size());
        // A prefix followed by anything but digits is taken as some other key, not as a bad row.
        if (number.find_first_not_of("0123456789") != std::string::npos) continue;
        // More than nine digits become 0, which keeps stoul from overflowing and still reports the
        // key. With 12 rows, "0" and "13" are problems and "12" is not.
        const unsigned long n = number.size() > 9 ? 0 : std::stoul(number);
        if (n == 0 || n > *rows)
            return "no achievement row " + number + " (the table has " + std::to_string(*rows) + ")";
    }
    return std::nullopt;
}

}  // namespace com::tarnwick::varrow::config
