#pragma once
// The achievement evaluator. Achievements are the rows of the table AchievementSchema describes.
// Of a criterion's four condition fields the first (its name) is not read; a comparison other
// than ">", "<", "==", "<=", ">=" never holds; the fold operators are "+", "-", "*", "/", and
// anything else replaces the running value with the game's value.
//
// At the end of each game every achievement of the general group and of the game's mode that is
// not yet won folds the game's values into its running values (kept by Config), and one whose
// criteria all hold is won: its title is appended to the won list for good. 32-bit float
// arithmetic throughout: a division by zero gives an infinity or NaN, and NaN compares false.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "game/config/GameMode.h"
#include "kit/util/Singleton.h"

namespace com::tarnwick::varrow::config {

class Achivements : public com::tarnwick::plinth::util::Singleton<Achivements> {
public:
    // Evaluates the general group, then the group of gameMode, in table order, against the
    // game's values (name -> value), records the titles won and returns them in the order won.
    // The won list is read once, so a title in both groups is evaluated twice. Throws (naming the
    // table, title and criterion) on a criterion the game does not supply, a "condition" with
    // fewer than four fields for a criterion, or a target that is not a number; running values
    // stored before the error stay, and nothing is recorded as won by that call.
    std::vector<std::string> CheckAchievements(const std::map<std::string, float>& generatedValues,
                                               GameMode gameMode);

    // One criterion: folds changeInValue into the stored running value of (achievementTitle,
    // conditionTitle), stores it, and compares it with the target. achievementInfo is
    // {comparison, target, fold operator}. Logs the criterion and the result at info level.
    // Throws FormatError when the target is not a number (after the running value is stored).
    bool AchievementUpdateAndResult(const std::string& achievementTitle, const std::string& conditionTitle,
                                    const std::array<std::string, 3>& achievementInfo, float changeInValue);

    // How far the player has come toward an achievement whose one criterion adds up over games
    // (fold "+" or "-") to a target it must reach (">=", ">", "<=", "<"): the running value and
    // the target as the player counts them (a "-" fold counts down, so both change sign; a ">"
    // target is the next whole number above it). The value is clamped to [0, target]. nullopt for
    // any other achievement (one judged on a single game), or a target that is not a number.
    struct Progress {
        std::string criterion;
        float value = 0;
        float target = 0;
    };
    std::optional<Progress> ProgressOf(pugi::xml_node item);
    // The 1-based row of the achievement titled title in the table, 0 when there is none.
    static int32_t RowOf(const std::string& title);

    // Config::GetAllAchievements() and Config::GetModeAchievements(gameMode).
    std::map<std::string, std::vector<std::string>> getAllAchievementTitles();
    std::vector<std::string> getModeAchievementTitles(const std::string& gameMode);

    // The fold and the comparison on their own.
    static float Fold(const std::string& op, float stored, float value);
    static bool Compare(const std::string& comparison, float running, float target);
    // A decimal number (optional blanks and sign, digits with an optional "." fraction and
    // exponent); throws FormatError naming what otherwise.
    static float ParseTarget(const std::string& text, const std::string& what);
};

}  // namespace com::tarnwick::varrow::config
