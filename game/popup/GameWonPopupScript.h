#pragma once
// After a won game: the coins paid, the stars, and next level / replay / menu.
#include <array>

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::varrow::popup {

class GameWonPopupScript : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";
    static constexpr int LAST_LEVEL = 25;
    static constexpr float RESULT_RISE = 100;  // canvas units the result moves up where no stars show

    // Template data.
    engine::Text* coinsWon = nullptr;
    engine::SceneObject* nextLevelButton = nullptr;
    std::array<engine::SceneObject*, 3> stars{};
    std::array<engine::SceneObject*, 3> emptyStars{};
    engine::Text* resultText = nullptr;          // "Time 1:23   Best 1:10", "Finds 23   Best 30"
    engine::SceneObject* newBestMark = nullptr;  // shown when the game set a new best

    bool loadNextLevel = false;
    bool replay = false;
    bool resultMovedUp = false;

    void Initialize(int starsEarned, int coinsEarned);
    // The game's result with the stored best (already including this game).
    void ShowResult(float timeTaken, int finds, bool newBest);
    void Clicked(int action) override;
    void Closed() override;
};

}  // namespace com::tarnwick::varrow::popup
