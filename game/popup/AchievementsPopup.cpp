/*
 * Rebuilds the achievements list whenever the popup opens. Opening clears the old rows, reads the
 * achievement table, fetches the won titles once, and then has each new row's AchievementDescCheck
 * fill itself from its item. The early returns come after the old rows are given up, so a failure
 * there leaves an empty list rather than an outdated one.
 */
#include "game/popup/AchievementsPopup.h"

#include <exception>
#include <pugixml.hpp>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/config/AchievementSchema.h"
#include "game/config/Config.h"
#include "game/manager/SoundManager.h"
#include "game/popup/AchievementDescCheck.h"
#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::util::XMLManager;
using config::Config;
using manager::SoundManager;

void AchievementsPopup::Opening() {
    if (!content) {
        engine::Log::Error("AchievementsPopup: no content to hold the rows on " + sceneObject().name);
        return;
    }
    content->anchoredPosition = {0, 0};
    engine::SceneObject& rows = content->sceneObject();
    // Copy the list: destruction takes effect at the end of the frame, but be safe either way.
    const std::vector<engine::SceneObject*> previous = rows.Children();
    for (engine::SceneObject* row : previous) engine().Destroy(row);

    std::vector<pugi::xml_node> items;
    try {
        items = XMLManager::GetAllItems(config::AchievementSchema::TABLE);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AchievementsPopup: the table \"") + config::AchievementSchema::TABLE +
                           "\" cannot be read, the list stays empty: " + e.what());
        return;
    }
    if (items.empty()) return;
    // Checked once before the loop, so a missing template gives a single error line instead of one
    // per item.
    if (!engine().HasTemplate(achievement)) {
        engine::Log::Error("AchievementsPopup: no row template at \"" + achievement + "\"; the list stays empty");
        return;
    }
    const std::vector<std::string> won = Config::Instance()->GetAchievementsWon();
    for (size_t i = 0; i < items.size(); ++i) {
        engine::SceneObject* row = engine().Instantiate(achievement, &rows);
        AchievementDescCheck* check = row ? row->GetComponent<AchievementDescCheck>() : nullptr;
        if (!check) {
            engine::Log::Error("AchievementsPopup: the row template \"" + achievement +
                               "\" has no AchievementDescCheck; the list stays empty");
            // The copy just made is already a child of the list, so it has to be destroyed here or
            // it would stay as an unfilled row.
            if (row) engine().Destroy(row);
            return;
        }
        // Rows count from 1 while the index counts from 0: the first item is row 1 and its
        // language keys end in "1".
        check->Set(won, items[i], static_cast<int32_t>(i + 1));
    }
}

void AchievementsPopup::Clicked(int action) {
    Popup::Clicked(action);
    if (action == 0)
        if (SoundManager* s = SoundManager::Instance()) s->PlayFX("Button_18_Pack2", false, 3.0f);
}

}  // namespace com::tarnwick::varrow::popup
