/*
 * Judges a finished game against the achievement table and tells how far the player has come on
 * achievements that add up over games. ReadCriteria turns a table row into ordered criteria;
 * CheckAchievements sends each through AchievementUpdateAndResult, which folds the game's value
 * into a running value, stores it and compares it with the target. Running values and the won list
 * live in Config, so nothing is kept here between calls. CheckAchievements changes those values,
 * so it must run once per game; ProgressOf reads them without writing.
 */
#include "game/config/Achivements.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/Log.h"
#include "game/config/AchievementSchema.h"
#include "game/config/Config.h"
#include "game/config/TextList.h"
#include "kit/util/FormatError.h"
#include "kit/util/KeyNotFoundError.h"
#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::config {

namespace {

using com::tarnwick::plinth::util::FormatError;
using com::tarnwick::plinth::util::KeyNotFoundError;
using com::tarnwick::plinth::util::XMLManager;
using S = AchievementSchema;

// The range '\t' to '\r' takes in tab, newline, vertical tab, form feed and carriage return.
// Unlike std::isspace, this depends on no locale and accepts a negative char.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One achievement's criteria in evaluation order: a name given twice keeps its first place and
// takes the fields of its last occurrence.
using Criteria = std::vector<std::pair<std::string, std::array<std::string, 3>>>;

// Pairs the name at index i with the fields from 4 * i on. For the second criterion (i = 1) field
// index 4 is its repeated name, which is skipped, and indexes 5, 6 and 7 become comparison, target
// and fold operator.
Criteria ReadCriteria(pugi::xml_node item, const std::string& title) {
    const std::vector<std::string> names = SplitList(XMLManager::GetNodePropertyString(item, S::CRITERIA));
    const std::vector<std::string> fields = SplitList(XMLManager::GetNodePropertyString(item, S::CONDITION));
    constexpr std::size_t n = S::FIELDS_PER_CRITERION;
    Criteria criteria;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // This must come before the indexing below: with i = 1 at least 8 fields are needed. The
        // message counts from 1, so it speaks of fields 5 to 8. Surplus fields at the end are
        // ignored.
        if (fields.size() < n * i + n) {
            throw std::out_of_range(std::string(S::TABLE) + ": '" + title + "': criterion " + std::to_string(i + 1) +
                                    " ('" + names[i] + "') needs fields " + std::to_string(n * i + 1) + " to " +
                                    std::to_string(n * i + n) + " of \"" + S::CONDITION + "\", which has " +
                                    std::to_string(fields.size()));
        }
        std::array<std::string, 3> info{fields[n * i + 1], fields[n * i + 2], fields[n * i + 3]};
        bool replaced = false;
        // Each name may stand in the result once, because the running value is stored per title
        // and name: a second entry would fold the same game's value in twice.
        for (auto& [name, existing] : criteria) {
            if (name == names[i]) {
                existing = info;
                replaced = true;
                break;
            }
        }
        if (!replaced) criteria.emplace_back(names[i], std::move(info));
    }
    return criteria;
}

}  // namespace

std::vector<std::string> Achivements::CheckAchievements(const std::map<std::string, float>& generatedValues,
                                                        GameMode gameMode) {
    Config& config = *Config::Instance();
    // Read before the loop, so titles won during this call do not affect which rows are evaluated.
    const std::vector<std::string> won = config.GetAchievementsWon();
    std::vector<std::string> result;

    // The general group goes first, so its titles also come first in the result and in the stored
    // won list.
    for (const int32_t group : {S::GENERAL_GROUP, static_cast<int32_t>(gameMode)}) {
        for (pugi::xml_node item : XMLManager::GetItemsByType(S::TABLE, group)) {
            const std::string title = XMLManager::GetNodePropertyString(item, S::TITLE);
            bool alreadyWon = false;
            for (const std::string& w : won) alreadyWon = alreadyWon || w == title;
            if (alreadyWon) continue;

            bool all = true;
            for (const auto& [criterion, info] : ReadCriteria(item, title)) {
                const auto value = generatedValues.find(criterion);
                if (value == generatedValues.end()) {
                    throw KeyNotFoundError(std::string(S::TABLE) + ": '" + title + "': the criterion '" + criterion +
                                           "' is not a value the game supplies");
                }
                // The call stands left of && on purpose: a criterion must fold and store its value
                // even when an earlier one has failed. With "all" on the left, the later criteria
                // of the row would miss this game.
                all = AchievementUpdateAndResult(title, criterion, info, value->second) && all;
            }
            if (all) result.push_back(title);
        }
    }

    // Recording waits until both groups are through, so an exception thrown above leaves the won
    // list as it was.
    for (const std::string& title : result) config.AddAchievementToWinnedAchievements(title);
    return result;
}

bool Achivements::AchievementUpdateAndResult(const std::string& achievementTitle, const std::string& conditionTitle,
                                             const std::array<std::string, 3>& achievementInfo, float changeInValue) {
    Config& config = *Config::Instance();
    const float stored = config.GetAchievementPlayerValue(achievementTitle, conditionTitle);
    engine::Log::Info("ACHIEVEMENT INFO FOR: " + achievementTitle + " -- " + conditionTitle);
    for (const std::string& field : achievementInfo) engine::Log::Info(field);

    // With a stored 40, a change of 3 and "+", the running value becomes 43; against the target 50
    // with ">=" the criterion does not hold yet, and the next game goes on from 43.
    const float running = Fold(achievementInfo[2], stored, changeInValue);
    config.UpdateAchievementPlayerValue(achievementTitle, conditionTitle, running);

    const float target = ParseTarget(achievementInfo[1], std::string(S::TABLE) + ": '" + achievementTitle +
                                                             "': target of '" + conditionTitle + "'");
    engine::Log::Info(achievementTitle + ": " + conditionTitle + " => " + Config::FloatText(target) + " -- " +
                      Config::FloatText(running));
    return Compare(achievementInfo[0], running, target);
}

// Narrows the row down step by step: one criterion, a summing fold, a comparison with a direction,
// a target above 0. For "-", "<=" and "-100" with a stored -30 the result is 30 of 100.
std::optional<Achivements::Progress> Achivements::ProgressOf(pugi::xml_node item) {
    const std::string title = XMLManager::GetNodePropertyString(item, S::TITLE);
    Criteria criteria;
    try {
        criteria = ReadCriteria(item, title);
    } catch (const std::exception&) {
        // Unlike CheckAchievements, which lets the exception through, a row that cannot be read
        // simply has no progress to show.
        return std::nullopt;  // the data checker names such a row
    }
    if (criteria.size() != 1) return std::nullopt;
    const auto& [criterion, info] = criteria.front();
    const std::string& comparison = info[0];
    const std::string& fold = info[2];
    if (fold != "+" && fold != "-") return std::nullopt;
    // "==" gives no direction to count toward, so it is turned away here together with unknown
    // comparisons.
    if (comparison != ">=" && comparison != ">" && comparison != "<=" && comparison != "<") return std::nullopt;
    float target = 0;
    try {
        target = ParseTarget(info[1], title);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    float value = Config::Instance()->GetAchievementPlayerValue(title, criterion);
    // Counted the player's way: up from 0 toward a positive target.
    const bool down = comparison == "<=" || comparison == "<";
    // Both signs flip together, which keeps the distance to the target the same. It must happen
    // before the strict step below, so that "<" with -10 turns into 10 and then 11.
    if (down) {
        value = -value;
        target = -target;
    }
    const bool strict = comparison == ">" || comparison == "<";
    // Reaching a strict target takes one more when it is whole: "> 10" shows as 11. A fractional
    // target such as 10.5 stays as it is.
    if (strict && std::floor(target) == target) target += 1;
    // Written as a negation so that NaN is refused too. A target on the far side of 0 ends here as
    // well: "<=" with 5 has become -5.
    if (!(target > 0) || !std::isfinite(target)) return std::nullopt;
    // std::clamp needs its lower bound not above its upper one, which the check before ensures. An
    // infinite or NaN running value shows as 0.
    value = std::isfinite(value) ? std::clamp(value, 0.0f, target) : 0.0f;
    return Progress{criterion, value, target};
}

// Compares titles in table order, so the first of two equal titles wins. A table that cannot be
// read gives 0, the same as an unknown title.
int32_t Achivements::RowOf(const std::string& title) {
    std::vector<pugi::xml_node> items;
    try {
        items = XMLManager::GetAllItems(S::TABLE);
    } catch (const std::exception&) {
        return 0;
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (XMLManager::GetNodePropertyString(items[i], S::TITLE) == title) return static_cast<int32_t>(i + 1);
    return 0;
}

std::map<std::string, std::vector<std::string>> Achivements::getAllAchievementTitles() {
    return Config::Instance()->GetAllAchievements();
}

// The text is passed on as the store key of a mode's list, not as a GameMode number.
std::vector<std::string> Achivements::getModeAchievementTitles(const std::string& gameMode) {
    return Config::Instance()->GetModeAchievements(gameMode);
}

// With stored 12 and value 5, "+" gives 17, "-" gives 7 and "=" gives 5: "=" has no case of its
// own and takes the last return.
float Achivements::Fold(const std::string& op, float stored, float value) {
    if (op == "+") return stored + value;
    if (op == "-") return stored - value;
    if (op == "*") return stored * value;
    if (op == "/") return stored / value;
    return value;
}

// "==" is an exact float comparison, which suits counts: whole numbers are exact in a 32-bit float
// up to 16,777,216.
bool Achivements::Compare(const std::string& comparison, float running, float target) {
    if (comparison == ">") return running > target;
    if (comparison == "<") return running < target;
    if (comparison == "==") return running == target;
    if (comparison == "<=") return running <= target;
    if (comparison == ">=") return running >= target;
    return false;
}

// Strips blanks and one sign by hand and leaves the digits to from_chars: " -12.5 " sets negative,
// parses 12.5 and returns -12.5.
float Achivements::ParseTarget(const std::string& text, const std::string& what) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    bool negative = false;
    // from_chars does not accept a leading "+", so the sign is taken off first. A second sign, as
    // in "+-5", then fails the digit test below.
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) negative = text[begin++] == '-';
    // Only digits may start the number: from_chars would also take "inf" and "nan".
    if (begin < end && (text[begin] == '.' || (text[begin] >= '0' && text[begin] <= '9'))) {
        float value = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
        // The whole text must be used up, which refuses "12abc"; a number too large for a float,
        // such as "1e99", fails through ec.
        if (ec == std::errc() && ptr == text.data() + end) return negative ? -value : value;
    }
    throw FormatError("'" + text + "' is not a number (" + what + ")");
}

}  // namespace com::tarnwick::varrow::config
