/*
 * Fills a simple result popup and logs each step of its life. Initialize sets the picture, header
 * and lives line, skipping any field the template leaves unset. The overrides of Opened, Close and
 * Clicked run the base version before logging, and Closed leads to the menu scene.
 */
#include "game/popup/PopupScript.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace com::tarnwick::varrow::popup {

namespace {
// Reports an unset field by name and returns false, so callers can test and use a field in one
// condition while the remaining fields are still filled.
template <typename T>
bool Present(T* field, const char* name) {
    if (!field) engine::Log::Error(std::string("PopupScript: the template sets no '") + name + "'; left as it is");
    return field != nullptr;
}
}  // namespace

void PopupScript::Initialize(const std::string& backgroundImage, int remainingLives, bool isSuccess) {
    engine::Log::Info("ExamplePopup Initialize");
    if (Present(backImage, "backImage")) backImage->picture = backgroundImage;
    if (Present(headerText, "headerText")) {
        headerText->color = HEADER_COLOR;
        headerText->text = isSuccess ? "SUCCESS" : "FAIL";
    }
    // A failed game gets an empty string, which also clears any earlier text.
    if (Present(livesText, "livesText"))
        livesText->text = isSuccess ? "PLAYER LIVES LEFT WHEN GAME OVER: " + std::to_string(remainingLives) : "";
}

void PopupScript::Opening() { engine::Log::Info("Called before setActive(true)"); }

void PopupScript::Opened() {
    Popup::Opened();
    engine::Log::Info("Called after setActive(true)");
}

void PopupScript::Closing() { engine::Log::Info("Called before setActive(false)"); }

void PopupScript::Close() {
    Popup::Close();
    engine::Log::Info("Called to close");
}

void PopupScript::Closed() { engine().LoadScene(MENU_SCENE_NAME); }

void PopupScript::Clicked(int action) {
    Popup::Clicked(action);
    engine::Log::Info("Click event. Action: " + std::to_string(action));
}

}  // namespace com::tarnwick::varrow::popup
