#pragma once
// The game's application manager: a persistent singleton (Manager::Instance()) that outlives
// scene loads. It holds the current game settings, the coin wallet and the link to the running
// game controller, builds the settings of each mode, and paces interstitial adverts.
//
// Its scene object carries the kit's companions (Ads, PushNotifications, Analytics,
// TouchController, DoNotDestroyOnLoad with the id "manager"). Creation, in order: the base's
// creation hook (companions, popup controller, sound manager, 60 frames a second), the progress
// store's LoadAllConfig(), and a new wallet loaded with the stored balance. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "game/config/DailyDate.h"
#include "game/config/GameInfo.h"
#include "game/config/IdCountMap.h"
#include "game/config/SavedGame.h"
#include "game/manager/ResultKeeper.h"
#include "kit/manager/BaseManager.h"
#include "kit/manager/BasicCoinSystem.h"

namespace com::tarnwick::varrow::manager {

class GameManagerScript;

class Manager : public com::tarnwick::plinth::manager::BaseManager<Manager> {
public:
    // --- game settings ----------------------------------------------------------------------
    // Makes a new settings record from these values (in the record's construction order) and
    // makes it current. Whoever still holds the previous record keeps it unchanged.
    void SetGameInfo(config::GameMode gameMode, float gameTime, int32_t howManyObjects, float width, float height,
                     int32_t correctIdCount, std::optional<std::vector<std::string>> correctObjects,
                     std::optional<config::IdCountMap> createHowMany, int32_t levelID,
                     std::optional<std::array<int32_t, 3>> starTimes);
    // Level-mode settings of `level` from the level table. On any failure (no such level, more
    // counts than ids, a count that is not a whole number, an id paired twice, an unloadable
    // table) it throws an error naming the table and level, and the current settings stay.
    void loadGameInfoLevel(int32_t level);
    // (ClassicMode, 0, 800, 18, 23, 5, none, none, 0, none).
    void loadGameInfoClassic();
    // (TimedMode, 15, 600, 18, 23, 5, none, none, 0, none).
    void LoadGameInfoTimed();
    // The daily field of date (config::DailyField, its targets drawn from the shipped scene's
    // object kinds). Throws std::runtime_error when the shipped scene's recipe is not registered
    // (no kinds to draw from); the current settings then stay.
    void LoadGameInfoDaily(const config::DailyDate& date);
    // (RelaxedMode, 0, 800, 18, 23, 5, none, none, 0, none): a classic field without a clock.
    void LoadGameInfoRelaxed();
    // Fresh settings for another game like the current one (the same level, or the same free
    // mode) and the gameplay scene loaded for it; false when there are no current settings.
    bool ReplayGame();
    // Replaces the target list of the current settings; throws std::logic_error when there are
    // none (a caller error).
    void SetGameCorrectObjects(std::vector<std::string> correctObjects);

    // --- the game in play -------------------------------------------------------------------
    // The saved game to offer: a readable record under 24 hours old (and not a day ahead of the
    // clock) whose mode and level still have the settings it started with and whose seed still
    // gives the field, targets and kinds it describes. Any other record is deleted with one
    // warning line; when why is given, that line is put there instead for the caller to say ("" when
    // nothing was stored).
    std::optional<config::SavedGame> SavedGameToOffer(std::string* why = nullptr);
    // Makes the saved game's settings current and hands the record to the next gameplay scene,
    // which continues it instead of starting a new game. Throws when the settings cannot be built.
    void ContinueSavedGame(config::SavedGame game);
    // The record handed over by ContinueSavedGame, once; nullopt for a new game.
    std::optional<config::SavedGame> TakeSavedGame();

    // --- adverts ----------------------------------------------------------------------------
    // Counts a finished game; every third call asks Ads for an interstitial (shown only if one
    // is ready) and starts the count again, whether or not one was shown.
    void ShowAdd();

    // Every finished game's result until it is in the store: written at once, or kept and
    // written again at the next screen, at exit and at the next start.
    ResultKeeper& Results() { return results; }

    // The coin wallet; made at creation and kept for the whole run.
    com::tarnwick::plinth::manager::BasicCoinSystem* CoinSystem() const { return coinSystem.get(); }

    // The current game settings, shared with the game controller; none while the menu is up.
    std::shared_ptr<config::GameInfo> GameInfo;
    // The game controller of the loaded gameplay scene; it sets itself when created and clears
    // itself when destroyed, and a destroyed one reads as none.
    engine::Ref<GameManagerScript> GameManager;

protected:
    void Awake() override;
    void OnDestroy() override;
    // Reads the game's sound manager's Instance(), which creates it.
    void InitSoundManager() override;
    void PauseMusic(bool /*pause*/) override {}

private:
    // The settings a game of this mode (and level) starts with, without making them current.
    static config::GameInfo SettingsFor(config::GameMode mode, int32_t level);
    // Why the field the shipped gameplay scene builds from the record's seed does not fit it, or "".
    static std::string FieldMisfit(const config::SavedGame& game, const config::GameInfo& settings);

    std::optional<config::SavedGame> savedGame;  // to be continued by the next gameplay scene
    int32_t showAd = 0;  // ShowAdd calls since the last interstitial request
    std::unique_ptr<com::tarnwick::plinth::manager::BasicCoinSystem> coinSystem;
    ResultKeeper results;
    engine::Subscription nextScreen;  // results kept for later are written again at each new screen
};

}  // namespace com::tarnwick::varrow::manager
