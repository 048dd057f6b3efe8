#pragma once
// The achievements list: on every opening the rows of the previous opening are destroyed and one
// row per item of the achievement table is made, in table order, from the row template.
#include <string>

#include "engine/Object.h"
#include "engine/ui/RectTransform.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::varrow::popup {

class AchievementsPopup : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";
    
    // Scene data. The row template: the path of a registered scene-object template whose root
    // carries an AchievementDescCheck (rows are copies of it, so it is a template rather than a
    // scene object).
    std::string achievement;
    // The parent of the rows; its anchored position is the scroll position.
    engine::Ref<engine::RectTransform> content;

    // Nothing to do: the popup fills itself when it opens.
    void Initialize() {}
    // Scrolls to the start and rebuilds the rows. A table that cannot be read, or a row template
    // that is missing or lacks its AchievementDescCheck, gives one error line and no rows.
    void Opening() override;
    // Action 0 closes the popup and plays the close sound; there are no other actions.
    void Clicked(int action) override;
};

}  // namespace com::tarnwick::varrow::popup
