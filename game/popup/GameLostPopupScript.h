#pragma once
// After a lost game: extra time for watching a rewarded advert, or the menu.
#include <string>

#include "engine/Event.h"
#include "engine/ui/Text.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::varrow::manager {
class GameManagerScript;
}

namespace com::tarnwick::varrow::popup {

class GameLostPopupScript : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";
    static constexpr const char* EXTRA_TIME_AD = "extraTimeAd";

    manager::GameManagerScript* gameManager = nullptr;
    bool allowContinue = false;
    engine::Text* resultText = nullptr;  // a timed game's finds and best; empty for levels


    void Initialize(const std::string& backgroundImage);
    // A timed game's finds with the stored best (already including this game).
    void ShowResult(int finds, bool newBest);
    void AddExtraTimeWithAd(const std::string& placement);
    void Clicked(int action) override;
    void Closed() override;

protected:
    void Start() override;  // subscribes to the advert reward

private:
    engine::Subscription rewardListener;  // removed with this popup, a no-op once the adverts are gone
};

}  // namespace com::tarnwick::varrow::popup
