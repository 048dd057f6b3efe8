#pragma once
// A sample popup that traces its lifecycle in the log (each callback names where it stands
// relative to the popup's activation) and leads to the menu once it has closed. It is not part
// of the game's flow; it shows a popup's callbacks in the order the controller makes them.
#include <string>

#include "engine/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::varrow::popup {

class PopupScript : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";
    // The header's colour on every opening.
    static constexpr engine::Color HEADER_COLOR{1.0f, 0.92f, 0.016f, 1.0f};

    // Template data; the popup's copy owns them.
    engine::Image* backImage = nullptr;
    engine::Text* livesText = nullptr;
    engine::Text* headerText = nullptr;

    // Shows backgroundImage (a picture's resource path) and, on success, the lives left; resets
    // everything it shows, since a reopened popup is the same copy. A template field left unset
    // is skipped with one error line naming it.
    void Initialize(const std::string& backgroundImage, int remainingLives, bool isSuccess);

    void Opening() override;
    void Opened() override;
    void Closing() override;
    void Close() override;
    void Closed() override;
    void Clicked(int action) override;
};

}  // namespace com::tarnwick::varrow::popup
