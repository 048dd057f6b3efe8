#pragma once
// Opened by the in-game back button: go back to the game, or leave it for the menu.
#include <string>

#include "engine/ui/Image.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::varrow::popup {

class ReturnPopup : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";

    engine::Image* background = nullptr;  // template data
    bool close = false;

    void Initialize(const std::string& backgroundImage) {
        if (background) background->picture = backgroundImage;
    }
    void Clicked(int action) override;
    void Closed() override;
};

}  // namespace com::tarnwick::varrow::popup
