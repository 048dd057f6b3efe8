/*
 * Opens one of two example popups, from a button or at scene start, through one helper that
 * differs only in template name and colours.
 */
#include "kit/example/PopupExampleManager.h"

#include "engine/Log.h"
#include "kit/example/ExamplePopup.h"
#include "kit/popup/PopupController.h"

namespace com::tarnwick::popupexample::manager {

using com::tarnwick::plinth::popup::PopupController;
using popup::ExamplePopup;

namespace {
void OpenDressed(const char* name, engine::Color backgroundColor, engine::Color textColor) {
    PopupController* controller = PopupController::Instance();
    if (!controller) return;  // the application is quitting
    // The colours are captured by value, so the callback does not depend on this function's locals
    // if it runs after the return.
    controller->Open<ExamplePopup>(name, [backgroundColor, textColor](ExamplePopup* p) {
        p->Initialize(backgroundColor, textColor, PopupExampleManager::POPUP_TEXT);
    });
}
}  // namespace

void PopupExampleManager::OpenExamplePopup1() { OpenDressed(POPUP_1, BLUE, WHITE); }

void PopupExampleManager::OpenExamplePopup2() { OpenDressed(POPUP_2, BLACK, GREEN); }

void PopupExampleManager::Start() {
    if (openOnStart.empty()) return;
    // This compares text, case included: "examplepopup1" matches neither constant and ends in the
    // error line.
    if (openOnStart == POPUP_1) OpenExamplePopup1();
    else if (openOnStart == POPUP_2) OpenExamplePopup2();
    else
        engine::Log::Error("PopupExampleManager: openOnStart '" + openOnStart + "' is neither '" + POPUP_1 + "' nor '" +
                           POPUP_2 + "'; nothing opened");
}

}  // namespace com::tarnwick::popupexample::manager
