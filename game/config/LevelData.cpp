/*
 * Turns one entry of a level table into level-mode settings. The properties are read first, then
 * the counts are paired by position with the ids, and the finished lists are moved into the
 * record. Integer properties are taken as they read, while a count that cannot be parsed or paired
 * ends the reading with an exception that names the table and level.
 */
#include "game/config/LevelData.h"

#include <stdexcept>

#include "game/config/TextList.h"
#include "kit/util/FormatError.h"
#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::config {

using com::tarnwick::plinth::util::FormatError;
using com::tarnwick::plinth::util::XMLManager;
using S = LevelSchema;

namespace {
std::string Named(const char* field) { return "\"" + std::string(field) + "\""; }
}  // namespace

GameInfo LevelData::Read(const std::string& table, int32_t level) {
    // Prefix of the errors raised below, for example "LevelData: level 3: ".
    const std::string where = table + ": level " + std::to_string(level) + ": ";
    const pugi::xml_node entry = XMLManager::GetItemById(table, level);

    const std::vector<std::string> ids = SplitList(XMLManager::GetNodePropertyString(entry, S::CORRECT_IDS));
    const int32_t objectAmount = XMLManager::GetNodeProperty(entry, S::OBJECT_AMOUNT);
    const int32_t gameTime = XMLManager::GetNodeProperty(entry, S::GAME_TIME);
    const int32_t width = XMLManager::GetNodeProperty(entry, S::WIDTH);
    const int32_t height = XMLManager::GetNodeProperty(entry, S::HEIGHT);
    const std::array<int32_t, 3> starTimes{XMLManager::GetNodeProperty(entry, S::ONE_STAR),
                                           XMLManager::GetNodeProperty(entry, S::TWO_STARS),
                                           XMLManager::GetNodeProperty(entry, S::THREE_STARS)};
    // A copy, because the pairing below still needs ids after this list is complete.
    std::vector<std::string> correctObjects(ids);

    const std::vector<std::string> counts = SplitList(XMLManager::GetNodePropertyString(entry, S::COUNTS));
    IdCountMap correctObjectCounts;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // Checked before ids[i] is used. Three counts for two ids throw at the third; two counts
        // for three ids pass, and the third id then has no entry in the count map.
        if (i >= ids.size()) {
            throw std::out_of_range(where + Named(S::COUNTS) + " has " + std::to_string(counts.size()) + " counts but " +
                                    Named(S::CORRECT_IDS) + " only " + std::to_string(ids.size()) + " ids");
        }
        int32_t count = 0;
        try {
            count = XMLManager::ParseInteger(counts[i], "count " + std::to_string(i + 1) + " of " + Named(S::COUNTS));
        } catch (const FormatError& e) {
            // Rethrown with the table and level in front. An empty entry node means the level
            // itself was not found, which the bare parse error would not tell.
            throw FormatError(where + e.what() + (entry ? "" : "; the table has no such level"));
        }
        // Add would throw for a duplicate too, but its message knows neither the table nor the
        // level.
        if (correctObjectCounts.Contains(ids[i]))
            throw std::invalid_argument(where + "the id '" + ids[i] + "' is listed twice in " + Named(S::CORRECT_IDS));
        correctObjectCounts.Add(ids[i], count);
    }

    // The 0 is correctIdCount: the targets are already listed, so none are drawn at random.
    return GameInfo(GameMode::LevelMode, static_cast<float>(gameTime), objectAmount, static_cast<float>(width),
                    static_cast<float>(height), 0, std::move(correctObjects), std::move(correctObjectCounts), level,
                    starTimes);
}

}  // namespace com::tarnwick::varrow::config
