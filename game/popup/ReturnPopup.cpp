#include "game/popup/ReturnPopup.h"

#include "engine/Engine.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "game/popup/PopupSound.h"

namespace com::tarnwick::varrow::popup {

void ReturnPopup::Clicked(int action) {
    Popup::Clicked(action);
    if (action == 6) {
        // Leaving gives the game up: it is not offered again at the next start.
        if (!close)
            if (auto* m = manager::Manager::Instance(); m && m->GameManager) m->GameManager->LeaveGame();
        close = true;
        Clicked(0);
    } else if (action == 0) {
        if (!close)
            if (auto* m = manager::Manager::Instance(); m && m->GameManager) m->GameManager->resumeAll();
        PlayPopupFX("Button_18_Pack2");
    }
}

void ReturnPopup::Closed() {
    if (close) engine().LoadScene(MENU_SCENE_NAME);
}

}  // namespace com::tarnwick::varrow::popup
