/*
 * Lets the player resume a saved game or replace it with a new one. Initialize copies the saved
 * game and names it on the label; Clicked records one choice and closes the popup; Closed acts on
 * that choice. Game settings are prepared through the Manager before the gameplay scene is loaded,
 * and an exception during that step keeps the player in the menu.
 */
#include "game/popup/ContinuePopup.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/config/Config.h"
#include "game/config/LanguageKeys.h"
#include "game/gameplay/TimerScript.h"
#include "game/manager/Manager.h"
#include "game/popup/PopupSound.h"

namespace com::tarnwick::varrow::popup {

using config::GameMode;

std::pair<std::string, std::vector<std::string>> ContinuePopup::Description(const config::SavedGame& saved) {
    const std::string clock = gameplay::TimerScript::Format(saved.clock);
    switch (saved.mode) {
        case GameMode::LevelMode: return {config::LanguageKeys::CONTINUE_LEVEL, {std::to_string(saved.level), clock}};
        case GameMode::ClassicMode: return {config::LanguageKeys::CONTINUE_CLASSIC, {clock}};
        case GameMode::TimedMode: return {config::LanguageKeys::CONTINUE_TIMED, {clock}};
        case GameMode::RelaxedMode: return {config::LanguageKeys::CONTINUE_RELAXED, {clock}};
    }
    // Reached only when the stored mode matches no case above; the classic text then stands in.
    return {config::LanguageKeys::CONTINUE_CLASSIC, {clock}};
}

void ContinuePopup::Initialize(const config::SavedGame& saved) {
    // A copy is kept because Closed needs the game after the caller's reference may be gone.
    game = saved;
    // Clears the choice of an earlier opening, which would otherwise block every new tap.
    choice = 0;
    if (gameText) {
        auto [key, values] = Description(saved);
        gameText->Change(key, values, false);
    }
}

void ContinuePopup::Clicked(int action) {
    Popup::Clicked(action);
    if (action != ACTION_CONTINUE && action != ACTION_NEW_GAME) return;
    // The first choice wins: a second tap while the popup is closing can neither change it nor
    // clear the record.
    if (choice != 0) return;
    choice = action;
    // A new game gives the saved one up at once, whatever happens to the app next.
    if (action == ACTION_NEW_GAME)
        if (auto* store = config::Config::Instance()) store->ClearGameInPlay();
    PlayPopupFX("Button_18_Pack2");
    // This re-enters the method with action 0, which goes to the base and then returns at the
    // action check. The choice has to be set before this, since Closed reads it.
    Clicked(0);
}

void ContinuePopup::Closed() {
    if (choice == ACTION_NEW_GAME) {
        StartAnew();
        return;
    }
    // Closing without a choice changes nothing, so the saved game stays on record.
    if (choice != ACTION_CONTINUE) return;
    try {
        manager::Manager::Instance()->ContinueSavedGame(game);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("ContinuePopup: the saved game (") + game.Describe() + ") cannot be continued (" +
                             e.what() + "); it is discarded");
        // A game that cannot be restored is dropped from the store, so the failing record is not
        // left behind.
        if (auto* store = config::Config::Instance()) store->ClearGameInPlay();
        return;
    }
    // Loaded only after the Manager has accepted the saved game.
    engine().LoadScene(GAMEPLAY_SCENE_NAME);
}

}  // namespace com::tarnwick::varrow::popup

namespace com::tarnwick::varrow::popup {

void ContinuePopup::StartAnew() {
    auto* m = manager::Manager::Instance();
    if (!m) return;
    try {
        switch (game.mode) {
            case GameMode::LevelMode: m->loadGameInfoLevel(game.level); break;
            case GameMode::ClassicMode: m->loadGameInfoClassic(); break;
            case GameMode::TimedMode: m->LoadGameInfoTimed(); break;
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("ContinuePopup: no new game like the saved one (") + game.Describe() + ") can start (" +
                             e.what() + "); the menu stays");
        // The saved record was already cleared at the tap, so staying in the menu does not bring
        // the old game back.
        return;
    }
    engine().LoadScene(GAMEPLAY_SCENE_NAME);
}

}  // namespace com::tarnwick::varrow::popup
