/*
 * Checks the achievement table row by row and describes each fault in words. Check makes one
 * RowCheck per row, and they share the title map and the problem list, which is how a title used
 * twice is found across rows. Run follows the field table and stores the criteria and condition
 * texts on the way. It compares the two only after the loop, since each criterion owns a fixed
 * group of fields in the condition.
 */
#include "game/config/AchievementSchema.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "game/config/Achivements.h"
#include "game/config/TextList.h"
#include "kit/util/XMLManager.h"
#include "kit/util/XmlText.h"

namespace com::tarnwick::varrow::config {

namespace {

using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::plinth::util::XmlText;

// The comparisons a condition may use. The match is exact, so "=>" is reported.
const std::vector<std::string> COMPARISONS = {">", "<", "==", "<=", ">="};

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }
std::string Named(const char* field) { return "\"" + std::string(field) + "\""; }

std::string GameValueNames() {
    std::string names;
    for (const std::string& v : AchievementSchema::GameValues()) names += (names.empty() ? "" : ", ") + v;
    return names;
}

// One row's problems (the titles seen in earlier rows, with their rows, for uniqueness).
class RowCheck {
public:
    RowCheck(pugi::xml_node item, std::size_t row, std::map<std::string, std::size_t>& titles,
             std::vector<AchievementSchema::Problem>& problems)
        : item(item), row(row), titles(titles), problems(problems) {
        // Read here without a check, just to make the row recognisable in its messages, as in "row
        // 3 'Fast'".
        const std::string title = XmlText::ChildText(item, AchievementSchema::TITLE).value_or("");
        where = "row " + std::to_string(row) + (title.empty() ? "" : " '" + title + "'");
    }

    // A missing condition is not reported in the loop; it shows up in CheckCriteria as a field
    // count that does not fit. Without criteria there is nothing to hold it against, and
    // CheckCriteria is skipped.
    void Run() {
        using S = AchievementSchema;
        for (const S::Field& field : S::Fields()) {
            switch (field.type) {
                case S::Type::Group: CheckGroup(field.name); break;
                case S::Type::Title: CheckTitle(field.name); break;
                case S::Type::Criteria: criteria = NonEmpty(field.name); break;
                case S::Type::Condition: condition = XmlText::ChildText(item, field.name); break;
            }
        }
        if (criteria) CheckCriteria();
    }

private:
    void Problem(const std::string& what) { problems.push_back({where, what}); }

    void CheckGroup(const char* name) {
        const pugi::xml_attribute a = item.attribute(name);
        if (!a) {
            Problem("attribute " + Named(name) + " is missing");
            return;
        }
        try {
            const int32_t group = XMLManager::ParseInteger(a.value(), "attribute " + Named(name));
            // Both ends of the range are valid groups.
            if (group < 0 || group > AchievementSchema::GENERAL_GROUP)
                Problem(Named(name) + " " + std::to_string(group) + " is not a group (0 to " +
                        std::to_string(AchievementSchema::GENERAL_GROUP) + ")");
        } catch (const std::exception& e) {
            Problem(e.what());
        }
    }

    // For fields that must hold text: absent and empty are reported alike, and a value comes back
    // only when there is something to check further.
    std::optional<std::string> NonEmpty(const char* name) {
        auto text = XmlText::ChildText(item, name);
        if (!text || text->empty()) {
            Problem(Named(name) + " is missing or empty");
            return std::nullopt;
        }
        return text;
    }

    void CheckTitle(const char* name) {
        const auto title = NonEmpty(name);
        if (!title) return;
        if (title->find(',') != std::string::npos)
            Problem("the title contains a comma (the won list could never match it)");
        // emplace leaves an existing entry alone, so a title in rows 2, 5 and 7 is reported for 5
        // and 7, both naming row 2.
        if (const auto [it, fresh] = titles.emplace(*title, row); !fresh)
            Problem("the title is also used by row " + std::to_string(it->second));
    }

    void CheckCriteria() {
        using S = AchievementSchema;
        // The condition is a flat list with n fields per criterion, in the order of the criteria.
        // If n is 4, the second criterion (i = 1) owns fields 4 to 7: label, comparison, target
        // and fold.
        const std::size_t n = S::FIELDS_PER_CRITERION;
        const std::vector<std::string> names = SplitList(*criteria);
        const std::vector<std::string> fields = SplitList(condition.value_or(""));
        if (fields.size() != n * names.size()) {
            // An absent condition is reported as 0 fields, whatever the split of an empty string
            // yields.
            Problem(std::to_string(names.size()) + " criteria need " + std::to_string(n * names.size()) +
                    " fields in " + Named(S::CONDITION) + ", it has " + std::to_string(condition ? fields.size() : 0));
        }
        std::set<std::string> seen;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            const std::string criterion = "criterion " + Quoted(name);
            if (!Contains(S::GameValues(), name))
                Problem(criterion + " is not a value the game supplies (" + GameValueNames() + ")");
            if (!seen.insert(name).second) Problem(criterion + " is named twice");
            // Skips a criterion whose group is incomplete; the wrong count is already reported
            // above. With n at 4 and 6 fields, the first criterion is checked and the second is
            // not. The reads below reach n * i + 3, so n must be at least 4.
            if (fields.size() < n * i + n) continue;
            const std::string& label = fields[n * i];
            const std::string& comparison = fields[n * i + 1];
            const std::string& target = fields[n * i + 2];
            const std::string& fold = fields[n * i + 3];
            // One field too many or too few moves all the groups after it, and the label is where
            // that shows.
            if (label != name) Problem(criterion + ": its condition fields start with " + Quoted(label) + " (shifted?)");
            if (!Contains(COMPARISONS, comparison)) Problem(criterion + ": comparison " + Quoted(comparison) + " never holds");
            try {
                // The parsed value is not used. The call is made for its exception, so a target
                // passes here exactly when Achivements' own parser takes it.
                Achivements::ParseTarget(target, "target");
            } catch (const std::exception&) {
                Problem(criterion + ": target " + Quoted(target) + " is not a number");
            }
            if (fold == "*" || fold == "/")
                Problem(criterion + ": fold " + Quoted(fold) + " keeps the running value at 0 (or NaN)");
            else if (fold != "+" && fold != "-" && fold != "=")
                Problem(criterion + ": fold " + Quoted(fold) + " is unknown (it acts as '=')");
        }
    }

    pugi::xml_node item;
    std::size_t row;
    std::map<std::string, std::size_t>& titles;
    std::vector<AchievementSchema::Problem>& problems;
    std::string where;
    std::optional<std::string> criteria;   // set when present and not empty
    std::optional<std::string> condition;  // set when present
};

}  // namespace

// Built once, on the first call, so the returned reference stays valid. A criterion name that is
// not in this list is reported.
const std::vector<std::string>& AchievementSchema::GameValues() {
    static const std::vector<std::string> values{TIME, CORRECT_OBJECT_CLICK, POWER_UP, GAME_WON};
    return values;
}

// Run follows this order, so it also sets the order of a row's messages, ahead of those from
// CheckCriteria.
const std::vector<AchievementSchema::Field>& AchievementSchema::Fields() {
    static const std::vector<Field> fields{
        {GROUP, Type::Group},
        {TITLE, Type::Title},
        {CRITERIA, Type::Criteria},
        {CONDITION, Type::Condition},
    };
    return fields;
}

std::vector<AchievementSchema::Problem> AchievementSchema::Check(const std::vector<pugi::xml_node>& items) {
    std::vector<Problem> problems;
    if (items.empty()) problems.push_back({"table", "holds no achievements"});
    std::map<std::string, std::size_t> titles;
    // Messages number the rows from 1. The title map outlives each RowCheck, so a row is held
    // against the ones before it.
    for (std::size_t row = 1; row <= items.size(); ++row) RowCheck(items[row - 1], row, titles, problems).Run();
    return problems;
}

}  // namespace com::tarnwick::varrow::config
