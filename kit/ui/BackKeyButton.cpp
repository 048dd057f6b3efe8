/*
 * Forwards a back press as a click; without an interactable button it does nothing.
 */
#include "kit/ui/BackKeyButton.h"

#include "engine/ui/Button.h"

namespace com::tarnwick::plinth::ui {

void BackKeyButton::OnBack() {
    if (auto* button = GetComponent<engine::Button>(); button && button->IsInteractable()) button->Click();
}

}  // namespace com::tarnwick::plinth::ui
