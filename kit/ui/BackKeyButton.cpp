/*
 * Polls the back key each frame and forwards a press to the Click of the button beside it; a
 * missing popup controller counts as no popup open.
 */
#include "kit/ui/BackKeyButton.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "kit/popup/PopupController.h"

namespace com::tarnwick::plinth::ui {

void BackKeyButton::Update() {
    if (!engine().input().BackPressed()) return;
    if (auto* popups = popup::PopupController::Existing(); popups && popups->IsPopupActive()) return;
    if (auto* button = GetComponent<engine::Button>(); button && button->IsInteractable()) button->Click();
}

}  // namespace com::tarnwick::plinth::ui
