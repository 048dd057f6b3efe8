#pragma once
// After a won game: the coins paid and, for a level, its stars with the star it missed by how
// much, or for a classic or timed game its time, finds, misses and best; then next level /
// replay / menu.
#include <array>

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "kit/popup/Popup.h"

namespace com::tarnwick::varrow::popup {

class GameWonPopupScript : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";
    static constexpr int LAST_LEVEL = 25;
    static constexpr size_t ROWS = 4;  // a classic or timed result: time, finds, misses, best (relaxed: the first two)

    // Template data.
    engine::Text* coinsWon = nullptr;
    engine::SceneObject* nextLevelButton = nullptr;
    std::array<engine::SceneObject*, 3> stars{};
    std::array<engine::SceneObject*, 3> emptyStars{};
    engine::SceneObject* levelResult = nullptr;  // a level's layout: its stars and result lines
    engine::Text* resultText = nullptr;          // "Time left 1:06   Best 1:13"
    engine::Text* missedStarText = nullptr;      // "Star 3 missed by 0:04"; "" with every star
    engine::SceneObject* freeResult = nullptr;   // a classic or timed game's layout: its rows
    std::array<engine::Text*, ROWS> rowLabels{};
    std::array<engine::Text*, ROWS> rowValues{};
    engine::SceneObject* newBestMark = nullptr;  // shown when the game set a new best

    bool loadNextLevel = false;
    bool replay = false;

    void Initialize(int starsEarned, int coinsEarned);
    // The game's result with the stored best (already including this game): timeTaken is the
    // clock's seconds a level or classic game used, or those a timed game had left; misses < 0
    // when not known (a game continued from a saved one), and its row is left out.
    void ShowResult(float timeTaken, int finds, int misses, bool newBest);
    void Clicked(int action) override;
    void Closed() override;

private:
    void ShowLevelResult(float timeTaken);
    void ShowFreeResult(float timeTaken, int finds, int misses);
    int starsShown = 0;
    float fullTableHeight = -1;  // canvas units of the rows' table with every row, once read
};

}  // namespace com::tarnwick::varrow::popup
