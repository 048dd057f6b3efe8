/*
 * Counts presses in pending and spends at most one per frame, offering it to the advert, then the
 * popups, then the screen's handlers.
 */
#include "kit/ui/BackKeyRouter.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "kit/popup/PopupController.h"
#include "kit/ui/BackKeyHandler.h"
#include "kit/util/AdOverlay.h"

namespace com::tarnwick::plinth::ui {

void BackKeyRouter::Update() {
    if (engine().input().BackPressed()) ++pending;
    if (pending == 0) return;
    if (auto* ad = engine().FindObjectOfType<util::AdOverlay>(); ad && ad->Visible()) {
        --pending;
        if (engine::Button* close = ad->CloseButton(); close && close->IsInteractable()) close->Click();
        return;
    }
    auto* popups = GetComponent<popup::PopupController>();
    // Returning before the decrement keeps the press queued until the animation ends. The advert
    // is tested earlier, so it answers even while popups move.
    if (popups && popups->Animating()) return;
    --pending;
    if (popups && popups->ActivePopup()) {
        if (popup::Popup* top = popups->GetPopup(*popups->ActivePopup())) top->Back();
        return;
    }
    const std::vector<BackKeyHandler*> handlers = engine().FindObjectsOfType<BackKeyHandler>();
    // Walks backwards so that the last active handler wins; with none active, the press is already
    // spent.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) {
            (*it)->OnBack();
            return;
        }
}

}  // namespace com::tarnwick::plinth::ui
