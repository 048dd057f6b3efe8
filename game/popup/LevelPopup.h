#pragma once
// The level map: a scrollable list of level icons (each with a LevelIconScript) whose buttons
// call OpenLevel with their level number. The icons, their number and layout belong to the
// popup's template; the popup neither creates nor places them.
//
// A level is open when it is level 1 or the level before it has been won: the stored
// "Status_<n-1>" is present and not "false".
#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "engine/ui/RectTransform.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::varrow::popup {

class LevelPopup : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* GAMEPLAY_SCENE_NAME = "GameplayScene";

    // The scrollable content that holds the icons; its anchored position is the scroll position
    // (scene data).
    engine::Ref<engine::RectTransform> content;

    // Called by the menu's opening callback on every opening: scrolls the list back to its start.
    // The picture is not used.
    void Initialize(const std::string& backgroundImage);
    // A level icon's button. A locked level's icon shakes with the padlock's sound (Refuse), and
    // nothing else happens. An open one builds
    // the level's game settings from the level table, loads the gameplay scene (at the end of
    // the frame) and closes the popup. A level the table cannot give (see
    // Manager::loadGameInfoLevel) throws, naming the table and level, before anything loads.
    void OpenLevel(int32_t levelNum);
    // Action 0 closes the popup and plays the close sound; there are no other actions.
    void Clicked(int action) override;

    // The rule above, read from the store.
    static bool IsLevelOpen(int32_t levelNum);
    // Won at least once: the stored "Status_<n>" is present and not "false".
    static bool IsLevelWon(int32_t levelNum);
    // The level the map points the player to: the lowest open level not yet won (with the
    // store's usual progress, the one after the last won). False for every level once all are won.
    static bool IsNextToPlay(int32_t levelNum);
};

}  // namespace com::tarnwick::varrow::popup
