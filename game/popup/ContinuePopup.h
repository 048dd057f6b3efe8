#pragma once
// Opened by the menu when a game was left in play (the app was killed or closed during it):
// continue that game where it stood, or give it up for a new game of the same mode (the same
// level); the record is given up at that tap.
#include <string>

#include "game/config/SavedGame.h"
#include "kit/popup/Popup.h"
#include "kit/ui/LanguageController.h"

namespace com::tarnwick::varrow::popup {

class ContinuePopup : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* GAMEPLAY_SCENE_NAME = "GameplayScene";
    static constexpr int ACTION_CONTINUE = 1;
    static constexpr int ACTION_NEW_GAME = 2;

    // Template data: the line naming the game (mode, level, time left).
    com::tarnwick::plinth::ui::LanguageController* gameText = nullptr;

    void Initialize(const config::SavedGame& saved);
    void Clicked(int action) override;
    void Closed() override;

    // The language key and placeholder values that describe a saved game:
    // ("continueLevel", {"3", "01:15"}), ("continueClassic", {"02:05"}), ("continueTimed", {...}).
    static std::pair<std::string, std::vector<std::string>> Description(const config::SavedGame& saved);

private:
    // A new game of the saved game's mode and level; the menu stays when it cannot be built.
    void StartAnew();
    config::SavedGame game;
    int choice = 0;
};

}  // namespace com::tarnwick::varrow::popup
