/*
 * Looks up one table item at start and converts three of its fields, keeping nothing.
 */
#include "game/scripts/XMLReadLevelData.h"

#include "game/config/TextList.h"
#include "kit/util/XMLManager.h"

using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::varrow::config::SplitList;

void XMLReadLevelData::Start() {
    const pugi::xml_node item = XMLManager::GetItemById(TABLE, 1);
    const std::vector<std::string> correctIDs = SplitList(XMLManager::GetNodePropertyString(item, CORRECT_IDS));
    const std::vector<std::string> wrongIDs = SplitList(XMLManager::GetNodePropertyString(item, WRONG_IDS));
    // The casts to void below keep the compiler from warning about locals that are read and then
    // dropped.
    const int32_t gameMode = XMLManager::GetNodeProperty(item, GAME_MODE);
    (void)correctIDs;
    (void)wrongIDs;
    (void)gameMode;
}
