#pragma once
// The example scene's popup: traces its lifecycle in the log and takes its colours and its text
// from the opener, so one template serves differently dressed popups.
#include <string>

#include "engine/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::popupexample::popup {

class ExamplePopup : public com::tarnwick::plinth::popup::Popup {
public:
    // Template data; the popup's copy owns them.
    engine::Image* background = nullptr;  // the panel whose colour the opener chooses
    engine::Text* message = nullptr;      // the text the opener sets

    // Colours the background and the message and shows text. A template field left unset is
    // skipped with one error line naming it.
    void Initialize(engine::Color backgroundColor, engine::Color textColor, const std::string& text);

    void Opening() override;
    void Opened() override;
    void Closing() override;
    void Close() override;
    void Clicked(int action) override;
};

}  // namespace com::tarnwick::popupexample::popup
