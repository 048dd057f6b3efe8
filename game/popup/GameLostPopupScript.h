#pragma once
// After a lost game: extra time (a rewarded advert, then 500 coins for ten seconds), the same game
// again, or the menu. The extra-time button shows its price; a balance that cannot pay it leaves
// the button disabled with the reason under it, and no advert is shown for nothing.
#include <string>

#include "engine/Event.h"
#include "engine/ui/Text.h"
#include "kit/popup/Popup.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace com::tarnwick::plinth::ui {
class LanguageController;
}

namespace com::tarnwick::varrow::manager {
class GameManagerScript;
}

namespace com::tarnwick::varrow::popup {

class GameLostPopupScript : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";
    static constexpr const char* EXTRA_TIME_AD = "extraTimeAd";
    // Button actions.
    static constexpr int MENU = 0, EXTRA_TIME = 1, RETRY = 2;

    // Template data (optional).
    engine::Button* extraTimeButton = nullptr;
    com::tarnwick::plinth::ui::LanguageController* extraTimeNeeds = nullptr;  // the reason line

    manager::GameManagerScript* gameManager = nullptr;
    bool allowContinue = false;
    bool retry = false;
    engine::Text* resultText = nullptr;  // a timed game's finds, misses and best; empty for levels


    void Initialize(const std::string& backgroundImage);
    // A timed game's finds with the stored best (already including this game).
    void ShowResult(int finds, int misses, bool newBest);
    void AddExtraTimeWithAd(const std::string& placement);
    void Clicked(int action) override;
    void Closed() override;

protected:
    void Start() override;  // subscribes to the advert reward

private:
    void ShowExtraTimeOffer();

    engine::Subscription rewardListener;  // removed with this popup, a no-op once the adverts are gone
};

}  // namespace com::tarnwick::varrow::popup
