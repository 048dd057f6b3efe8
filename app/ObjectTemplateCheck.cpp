#include "app/ObjectTemplateCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <pugixml.hpp>
#include <set>

#include "engine/Engine.h"
#include "engine/PictureHeader.h"
#include "engine/Resources.h"
#include "game/config/LevelSchema.h"
#include "game/config/TextList.h"
#include "kit/util/XMLManager.h"
#include "kit/util/XmlText.h"
#include "scenes/ObjectTemplates.h"
#include "scenes/Scenes.h"

namespace app {

using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::plinth::util::XmlText;
using com::tarnwick::varrow::config::LevelSchema;
using com::tarnwick::varrow::config::SplitList;

std::vector<std::string> CheckObjectTemplates(const std::vector<std::string>& assetRoots) {
    std::vector<std::string> problems;
    engine::EngineConfig config;
    config.assetRoots = assetRoots;
    engine::Engine engine(config);
    scenes::RegisterAll(engine);
    // The index names the kinds every field is filled from.
    std::string indexProblem;
    const std::vector<std::string> ids = scenes::ObjectIds(engine, &indexProblem);
    if (!indexProblem.empty()) problems.push_back(std::string(scenes::OBJECT_INDEX) + ": " + indexProblem);
    // An object is drawn at about a hundred pixels: a picture many times that costs its memory
    // decoded for nothing (the renderer keeps it scaled down, and says so, at every start).
    for (const std::string& id : ids) {
        const auto file = engine.resources().Resolve("Images/objects/" + id);
        std::string unreadable;  // the asset file check names a picture that does not read
        const auto header = file ? engine::PictureHeader::Read(*file, unreadable) : std::nullopt;
        if (!header || std::max(header->width, header->height) <= engine::PictureHeader::KEEP_SIDE) continue;
        problems.push_back("Images/objects/" + std::filesystem::path(*file).filename().string() + ": picture: " +
                           std::to_string(header->width) + " x " + std::to_string(header->height) +
                           " pixels, far larger than an object is drawn (the game keeps it scaled down to " +
                           std::to_string(engine::PictureHeader::KEEP_SIDE) + " or a few times its drawn size)");
    }

    // Read directly, not through the item store, so its cache is left as it was.
    const auto path = engine.resources().Resolve(LevelSchema::TABLE);
    if (!path) return problems;
    const std::string file = std::filesystem::path(*path).filename().string();
    pugi::xml_document doc;
    try {
        XmlText::Parse(doc, engine.resources().LoadText(LevelSchema::TABLE), LevelSchema::TABLE);
    } catch (const std::exception&) {
        return problems;  // unreadable: the data checker names it
    }
    std::set<int32_t> levels;
    for (pugi::xml_node item : XmlText::FindElements(doc, XMLManager::ITEM)) {
        int32_t level = 0;
        try {
            level = XMLManager::ParseInteger(item.attribute(LevelSchema::ID).value(), "attribute \"id\"");
        } catch (const std::exception&) {
            continue;  // the data checker names a bad id
        }
        if (!levels.insert(level).second) continue;  // only the first entry of an id is ever read
        std::set<std::string> reported;
        for (const std::string& id : SplitList(XMLManager::GetNodePropertyString(item, LevelSchema::CORRECT_IDS))) {
            // Empty or padded ids are the data checker's to name.
            if (id.empty() || id.find_first_of(" \t\r\n") != std::string::npos) continue;
            if (!engine.HasTemplate("Objects/" + id) && reported.insert(id).second)
                problems.push_back(file + ": level " + std::to_string(level) + ": id '" + id +
                                   "' has no object template Objects/" + id);
        }
    }
    return problems;
}

}  // namespace app
