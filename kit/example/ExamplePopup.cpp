/*
 * Logs a line at each step of the popup's life and lets the opener set its colours and text.
 * Opened, Close and Clicked run the base version first and log after it returns, so anything the
 * base logs comes earlier.
 */
#include "kit/example/ExamplePopup.h"

#include "engine/Log.h"

namespace com::tarnwick::popupexample::popup {

void ExamplePopup::Initialize(engine::Color backgroundColor, engine::Color textColor, const std::string& text) {
    engine::Log::Info("ExamplePopup Initialize");
    // The two fields are tested separately, so a template that lacks one still has the other
    // dressed.
    if (background) background->color = backgroundColor;
    else engine::Log::Error("ExamplePopup: the template sets no 'background'; its colour is left as it is");
    if (message) {
        message->color = textColor;
        message->text = text;
    } else {
        engine::Log::Error("ExamplePopup: the template sets no 'message'; the text '" + text + "' is not shown");
    }
}

void ExamplePopup::Opening() { engine::Log::Info("Called before setActive(true)"); }

void ExamplePopup::Opened() {
    Popup::Opened();
    engine::Log::Info("Called after setActive(true)");
}

void ExamplePopup::Closing() { engine::Log::Info("Called before setActive(false)"); }

void ExamplePopup::Close() {
    Popup::Close();
    engine::Log::Info("Called to close");
}

void ExamplePopup::Clicked(int action) {
    Popup::Clicked(action);
    engine::Log::Info("Click event. Action: " + std::to_string(action));
}

}  // namespace com::tarnwick::popupexample::popup
