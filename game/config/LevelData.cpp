#include "game/config/LevelData.h"

#include <stdexcept>

#include "game/config/TextList.h"
#include "kit/util/FormatError.h"
#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::config {

using com::tarnwick::plinth::util::FormatError;
using com::tarnwick::plinth::util::XMLManager;

GameInfo LevelData::Read(const std::string& table, int32_t level) {
    const std::string where = table + ": level " + std::to_string(level) + ": ";
    const pugi::xml_node entry = XMLManager::GetItemById(table, level);

    const std::vector<std::string> ids = SplitList(XMLManager::GetNodePropertyString(entry, "correctIDs"));
    const int32_t objectAmount = XMLManager::GetNodeProperty(entry, "objectAmount");
    const int32_t gameTime = XMLManager::GetNodeProperty(entry, "gameTime");
    const int32_t width = XMLManager::GetNodeProperty(entry, "width");
    const int32_t height = XMLManager::GetNodeProperty(entry, "height");
    const std::array<int32_t, 3> starTimes{XMLManager::GetNodeProperty(entry, "oneStar"),
                                           XMLManager::GetNodeProperty(entry, "twoStars"),
                                           XMLManager::GetNodeProperty(entry, "threeStars")};
    std::vector<std::string> correctObjects(ids);

    const std::vector<std::string> counts = SplitList(XMLManager::GetNodePropertyString(entry, "howManytoCreate"));
    IdCountMap correctObjectCounts;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i >= ids.size()) {
            throw std::out_of_range(where + "\"howManytoCreate\" has " + std::to_string(counts.size()) +
                                    " counts but \"correctIDs\" only " + std::to_string(ids.size()) + " ids");
        }
        int32_t count = 0;
        try {
            count = XMLManager::ParseInteger(counts[i], "count " + std::to_string(i + 1) + " of \"howManytoCreate\"");
        } catch (const FormatError& e) {
            throw FormatError(where + e.what() + (entry ? "" : "; the table has no such level"));
        }
        if (correctObjectCounts.Contains(ids[i]))
            throw std::invalid_argument(where + "the id '" + ids[i] + "' is listed twice in \"correctIDs\"");
        correctObjectCounts.Add(ids[i], count);
    }

    return GameInfo(GameMode::LevelMode, static_cast<float>(gameTime), objectAmount, static_cast<float>(width),
                    static_cast<float>(height), 0, std::move(correctObjects), std::move(correctObjectCounts), level,
                    starTimes);
}

}  // namespace com::tarnwick::varrow::config
