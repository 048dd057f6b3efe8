/*
 * Fills the popup of a won game and picks the scene that follows it. Initialize chooses between
 * the level layout and the row layout by game mode and stores the star count; ShowResult then
 * writes the figures for the same mode, so it has to come second. Clicked records next level or
 * replay in a flag before it closes the popup, and Closed() acts on that flag. The game's details
 * are read from the manager's GameInfo at each step.
 */
#include "game/popup/GameWonPopupScript.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/config/Config.h"
#include "game/config/LanguageKeys.h"
#include "game/manager/Manager.h"
#include "game/popup/ResultText.h"
#include "game/popup/PopupSound.h"

namespace com::tarnwick::varrow::popup {

using config::GameMode;

void GameWonPopupScript::Initialize(int starsEarned, int coinsEarned) {
    PlayPopupFX("Button_12_Pack2");
    if (coinsWon) coinsWon->text = std::to_string(coinsEarned);
    loadNextLevel = false;
    // Kept for ShowLevelResult, which names the missed star by counting on from it.
    starsShown = starsEarned;
    const auto info = manager::Manager::Instance()->GameInfo;
    const bool level = info->gameMode == GameMode::LevelMode;
    if (levelResult) levelResult->SetActive(level);
    // A daily field has no next level: the next one opens tomorrow.
    if (nextLevelButton && level) nextLevelButton->SetActive(!info->Daily());
    if (freeResult) freeResult->SetActive(!level);
    if (!level) {
        if (nextLevelButton) nextLevelButton->SetActive(false);
        for (size_t i = 0; i < 3; ++i) {
            if (stars[i]) stars[i]->SetActive(false);
            if (emptyStars[i]) emptyStars[i]->SetActive(false);
        }
        return;
    }
    // The copy is reused within a scene, so every picture is set, not only the shown ones.
    for (int i = 0; i < 3; ++i) {
        // Earned and missed pictures share a place and are exact opposites: with 2 stars, places 0
        // and 1 show the earned picture and place 2 the missed one.
        if (stars[static_cast<size_t>(i)]) stars[static_cast<size_t>(i)]->SetActive(i < starsEarned);
        if (emptyStars[static_cast<size_t>(i)]) emptyStars[static_cast<size_t>(i)]->SetActive(i >= starsEarned);
    }
}

void GameWonPopupScript::ShowResult(float timeTaken, int finds, int misses, bool newBest) {
    const auto info = manager::Manager::Instance()->GameInfo;
    if (info->gameMode == GameMode::LevelMode)
        ShowLevelResult(timeTaken);
    else
        ShowFreeResult(timeTaken, finds, misses);
    if (newBestMark) newBestMark->SetActive(newBest);
}

void GameWonPopupScript::ShowLevelResult(float timeTaken) {
    const auto info = manager::Manager::Instance()->GameInfo;
    auto* config = config::Config::Instance();
    // In the stars' terms: the time left on the clock, the best as the time that was left then.
    const float left = info->gameTime - timeTaken;
    const std::optional<float> best = config ? config->BestLevelTime(info->levelID) : std::nullopt;
    // Both times are turned from used into left: with 180 seconds on the clock, 114 used leaves
    // 66, and a best of 107 used reads as 73 left.
    if (resultText) resultText->text = ResultText::TimeLeft(left, best ? std::optional<float>(info->gameTime - *best) : std::nullopt);
    if (!missedStarText) return;
    missedStarText->text.clear();
    if (!info->starTimes || starsShown >= 3) return;
    // The star missed is the one that needed the least time more than was left.
    std::optional<int32_t> next;
    // Finds the smallest star time above the time left, whatever order the list is in. With star
    // times 20, 40 and 60 and 56 seconds left, only 60 qualifies, so a player with 2 stars reads
    // that star 3 was missed by 4 seconds. A time exactly met is not a miss.
    for (int32_t t : *info->starTimes)
        if (left < static_cast<float>(t) && (!next || t < *next)) next = t;
    if (next) missedStarText->text = ResultText::MissedStar(starsShown + 1, static_cast<float>(*next) - left);
}

void GameWonPopupScript::ShowFreeResult(float timeTaken, int finds, int misses) {
    const auto info = manager::Manager::Instance()->GameInfo;
    auto* config = config::Config::Instance();
    const bool timed = info->gameMode == GameMode::TimedMode;
    // A relaxed game is no race: the time it took and its finds, no misses and no best.
    const bool relaxed = info->gameMode == GameMode::RelaxedMode;
    std::optional<std::string> best;
    if (timed) {
        if (auto b = config ? config->BestTimedFinds() : std::nullopt) best = std::to_string(*b);
    } else if (auto b = config && !relaxed ? config->BestClassicTime() : std::nullopt) {
        best = ResultText::Clock(*b);
    }
    using K = config::LanguageKeys;
    // The order must match rowLabels and rowValues, which are read by the same index. A row
    // without a value is hidden; the first always has one, so the row the others are measured from
    // stays shown.
    const std::array<std::pair<const char*, std::optional<std::string>>, ROWS> rows{{
        {timed ? K::RESULT_ROW_TIME_LEFT : K::RESULT_ROW_TIME, ResultText::Clock(timeTaken)},
        {K::RESULT_ROW_FINDS, std::to_string(finds)},
        {K::RESULT_ROW_MISSES, misses >= 0 && !relaxed ? std::optional<std::string>(std::to_string(misses)) : std::nullopt},
        {K::RESULT_ROW_BEST, best},
    }};
    // The rows shown close up under one another, and their table fits them.
    float top = 0, height = 0, pad = 0;
    engine::RectTransform* table = nullptr;
    size_t shownRows = 0;
    for (size_t i = 0; i < ROWS; ++i) {
        const bool shown = rows[i].second.has_value();
        if (rowValues[i]) rowValues[i]->text = shown ? *rows[i].second : "";
        // A row is reached through its label, so one without a label is neither moved nor counted
        // in the table's height.
        if (!rowLabels[i]) continue;
        rowLabels[i]->text = shown ? ResultText::Label(rows[i].first) : "";
        engine::SceneObject* row = rowLabels[i]->sceneObject().Parent();
        auto* rect = row ? row->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) continue;
        if (i == 0) {
            top = rect->anchoredPosition.y;
            height = rect->sizeDelta.y;
            if (row->Parent()) table = row->Parent()->GetComponent<engine::RectTransform>();
            // Read once, before the table is first resized below; a second reading on a reused
            // popup would measure the shortened table.
            if (table && fullTableHeight < 0) fullTableHeight = table->sizeDelta.y;
            // What the full table has beyond its four rows. A table of 220 with rows of 50 has a
            // pad of 20, so two shown rows make it 120 high.
            pad = fullTableHeight - height * static_cast<float>(ROWS);
        }
        row->SetActive(shown);
        if (!shown) continue;
        // The count moves on for shown rows only, which closes the gap of a hidden one: without
        // misses, the best takes the third place, at top minus two heights.
        rect->anchoredPosition.y = top - height * static_cast<float>(shownRows++);
    }
    if (table) table->sizeDelta.y = pad + height * static_cast<float>(shownRows);
}

void GameWonPopupScript::Clicked(int action) {
    Popup::Clicked(action);
    const int levelID = manager::Manager::Instance()->GameInfo->levelID;
    // Levels 1 to 24 have a successor. On level 25, or with an ID outside the range, action 1
    // closes the popup without asking for a next level.
    if (action == 1 && levelID >= 1 && levelID <= LAST_LEVEL - 1) {
        PlayPopupFX("Button_18_Pack2");
        loadNextLevel = true;
        Clicked(0);
    } else if (action == 1) {
        Clicked(0);
    } else if (action == 0) {
        PlayPopupFX("Button_18_Pack2");
    } else if (action == 3) {
        PlayPopupFX("Button_18_Pack2");
        // Set before the popup is closed, because Closed() chooses the scene from it.
        replay = true;
        Clicked(0);
    }
}

void GameWonPopupScript::Closed() {
    auto* m = manager::Manager::Instance();
    m->ShowAdd();
    const auto info = m->GameInfo;
    // The next level is tested first and so wins over a replay; with neither flag set the menu is
    // loaded.
    if (loadNextLevel) {
        m->loadGameInfoLevel(info->levelID + 1);
        engine().LoadScene("GameplayScene");
        return;
    }
    if (!replay) {
        engine().LoadScene(MENU_SCENE_NAME);
        return;
    }
    m->ReplayGame();
}

}  // namespace com::tarnwick::varrow::popup
