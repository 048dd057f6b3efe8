#pragma once
// One row of the achievements list: the achievement's localised name and explanation, found by
// the row's position (keys "AchievementDesc<row>" and "AchievementExp<row>"), the localised name
// of the mode it is won in, a padlock unless the player has won it, and how far the player has
// come toward a target counted over games ("31/100").
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/config/Achivements.h"
#include "game/config/LanguageKeys.h"
#include "kit/ui/LanguageController.h"

namespace com::tarnwick::varrow::popup {

class AchievementDescCheck : public engine::Component {
public:
    static constexpr const char* NAME_KEY_PREFIX = config::LanguageKeys::ACHIEVEMENT_NAME_PREFIX;
    static constexpr const char* EXPLANATION_KEY_PREFIX = config::LanguageKeys::ACHIEVEMENT_EXPLANATION_PREFIX;

    // Scene data (the row template).
    engine::Ref<com::tarnwick::plinth::ui::LanguageController> achievementName;
    engine::Ref<com::tarnwick::plinth::ui::LanguageController> achievementWonWhere;
    engine::Ref<com::tarnwick::plinth::ui::LanguageController> achievementExp;
    engine::Ref<engine::SceneObject> lockLogo;
    engine::Ref<engine::Text> progressText;  // "31/100" toward a target kept over games; "" for others

    // Fills the row for the achievement item `achievements` at 1-based row x. The mode label is
    // the group's (LanguageKeys::GroupKey of the item's "type"); a type without one keeps the
    // template's label. The padlock goes off when the item's "title" is among
    // wonAchievements (exact comparison) and on otherwise; an empty list leaves it as it is.
    void Set(const std::vector<std::string>& wonAchievements, pugi::xml_node achievements, int32_t x);

    // "31/100"; a "time" criterion in minutes and seconds ("12:30/30:00").
    static std::string ProgressText(const config::Achivements::Progress& progress);

    // The mode label's key for an item type; "" for a type without one (LanguageKeys::GroupKey).
    static std::string ModeKey(int32_t type);

private:
    // Shows the text of key on label (absent labels are reported once per row).
    void Localise(com::tarnwick::plinth::ui::LanguageController* label, const char* field, const std::string& key);
};

}  // namespace com::tarnwick::varrow::popup
