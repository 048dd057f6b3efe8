/*
 * Holds the list of a level's properties and checks one level item against it. Check first sorts
 * the texts it finds into lists and parsed integers, then applies the lower bounds, and last the
 * rules that join several fields. Problems are collected instead of thrown, so one run reports as
 * much as it can. A field that is missing or unreadable is reported once and left out of the maps,
 * and the later rules that need it are skipped.
 */
#include "game/config/LevelSchema.h"

#include <set>

#include "game/config/TextList.h"
#include "kit/util/XMLManager.h"
#include "kit/util/XmlText.h"

namespace com::tarnwick::varrow::config {

namespace {

using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::plinth::util::XmlText;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }
std::string Named(const char* field) { return "\"" + std::string(field) + "\""; }

// The ids and counts rules: each id sound and pictured, one whole count of at least 1 per id, and
// the copies at most half of the field.
void CheckTargets(const std::string& idsText, const std::string& countsText, std::optional<int32_t> objectAmount,
                  const std::function<bool(const std::string&)>& hasPicture, std::vector<std::string>& problems) {
    using S = LevelSchema;
    const std::vector<std::string> ids = SplitList(idsText);
    const std::vector<std::string> counts = SplitList(countsText);
    // Unequal lengths do not end the check: the loops below walk each list on its own, so neither
    // relies on the other's size.
    if (ids.size() != counts.size()) {
        problems.push_back(std::to_string(ids.size()) + " ids in " + Named(S::CORRECT_IDS) + " but " +
                           std::to_string(counts.size()) + " counts in " + Named(S::COUNTS));
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        if (id.empty()) {
            problems.push_back("id " + std::to_string(i + 1) + " of " + Named(S::CORRECT_IDS) + " is empty");
            // Skips the remaining tests, so an empty id is not reported a second time for lacking
            // a picture.
            continue;
        }
        if (id.find_first_of(" \t\r\n") != std::string::npos) {
            problems.push_back("id " + Quoted(id) + " contains white space (ids are not trimmed)");
            continue;
        }
        // insert reports false in second when the id was already in the set. A repeated id still
        // goes on to the picture test.
        if (!seen.insert(id).second) problems.push_back("id " + Quoted(id) + " is listed twice");
        if (!hasPicture(id)) problems.push_back("id " + Quoted(id) + " has no picture Images/objects/" + id + ".png");
    }
    // 64 bits wide, since the sum of several 32-bit counts, and its double below, can exceed the
    // 32-bit range.
    int64_t copies = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::string what = "count " + std::to_string(i + 1) + " of " + Named(S::COUNTS);
        try {
            const int32_t n = XMLManager::ParseInteger(counts[i], what);
            if (n < 1) problems.push_back(what + " is below 1");
            copies += n;
        } catch (const std::exception& e) {
            // The parser's message already names the count through what. A count that fails to
            // parse adds nothing to copies, so the rule below works on the readable ones.
            problems.push_back(e.what());
        }
    }
    // Doubling the copies avoids the rounding of a halved object amount. With 800 objects, 400
    // copies pass and 401 are reported (802 > 800); with 5 objects, 2 pass and 3 do not. A missing
    // or non-positive amount has been reported elsewhere and skips the rule.
    if (objectAmount && *objectAmount > 0 && copies * 2 > *objectAmount) {
        problems.push_back("the targets need " + std::to_string(copies) + " copies, more than half of the " +
                           std::to_string(*objectAmount) + " objects on the field");
    }
}

}  // namespace

// The table is built on the first call and shared by reference afterwards. Its order is also the
// order in which Check reports. The star times carry no lower bound here because the rule across
// fields covers them.
const std::vector<LevelSchema::Field>& LevelSchema::Fields() {
    static const std::vector<Field> fields{
        {CORRECT_IDS, Type::IdList, std::nullopt}, {COUNTS, Type::CountList, std::nullopt},
        {OBJECT_AMOUNT, Type::Integer, 0},         {GAME_TIME, Type::Integer, 0},
        {WIDTH, Type::Integer, 0},                 {HEIGHT, Type::Integer, 0},
        {ONE_STAR, Type::Integer, std::nullopt},   {TWO_STARS, Type::Integer, std::nullopt},
        {THREE_STARS, Type::Integer, std::nullopt},
    };
    return fields;
}

std::vector<std::string> LevelSchema::Check(pugi::xml_node item, const std::function<bool(const std::string&)>& hasPicture) {
    std::vector<std::string> problems;
    std::map<std::string, std::string> lists;
    std::map<std::string, int32_t> integers;
    // Each field present and of its type.
    for (const Field& field : Fields()) {
        const auto text = XmlText::ChildText(item, field.name);
        if (!text) {
            problems.push_back(Named(field.name) + " is missing");
            continue;
        }
        if (field.type != Type::Integer) {
            // List texts are kept raw; they are split and judged only once both are known to be
            // present.
            lists[field.name] = *text;
            continue;
        }
        try {
            integers[field.name] = XMLManager::ParseInteger(*text, Named(field.name));
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }
    // Each number in its range.
    for (const Field& field : Fields()) {
        const auto it = integers.find(field.name);
        // The bound itself is refused: with above set to 0, a value of 0 is a problem and 1
        // passes.
        if (field.above && it != integers.end() && it->second <= *field.above)
            problems.push_back(Named(field.name) + " must be above " + std::to_string(*field.above));
    }
    // The rules across fields.
    auto integer = [&integers](const char* name) -> std::optional<int32_t> {
        const auto it = integers.find(name);
        return it == integers.end() ? std::nullopt : std::optional<int32_t>(it->second);
    };
    const auto one = integer(ONE_STAR), two = integer(TWO_STARS), three = integer(THREE_STARS), time = integer(GAME_TIME);
    // All four numbers must have been read, or the comparison has no meaning. With a game time of
    // 60, the stars 0, 20, 40 pass, while 20, 20, 40 fail because each step must rise; 60 as the
    // third star fails as well.
    if (one && two && three && time && !(0 <= *one && *one < *two && *two < *three && *three < *time)) {
        problems.push_back("star times " + std::to_string(*one) + ", " + std::to_string(*two) + ", " +
                           std::to_string(*three) + " must rise from 0 and stay below " + Named(GAME_TIME) + " " +
                           std::to_string(*time));
    }
    // The object amount may still be empty here, which only turns off the half-of-the-field rule.
    if (lists.count(CORRECT_IDS) && lists.count(COUNTS))
        CheckTargets(lists[CORRECT_IDS], lists[COUNTS], integer(OBJECT_AMOUNT), hasPicture, problems);
    return problems;
}

}  // namespace com::tarnwick::varrow::config
