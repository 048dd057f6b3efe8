/*
 * Waking a handler calls Instance() for its side effect and discards the result.
 */
#include "kit/ui/BackKeyHandler.h"

#include "kit/popup/PopupController.h"

namespace com::tarnwick::plinth::ui {

void BackKeyHandler::Awake() { popup::PopupController::Instance(); }

}  // namespace com::tarnwick::plinth::ui
