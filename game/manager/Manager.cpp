/*
 * Builds the settings a game starts from and decides whether a stored, unfinished game may be
 * continued. Loaders publish a new record in GameInfo before the gameplay scene uses it; the free
 * modes take their values from SettingsFor, which changes no manager state. A saved game passes
 * through SavedGameToOffer, ContinueSavedGame and TakeSavedGame, in that order, and the last
 * empties the slot. Results not yet stored are retried alongside, and the offer consults them so
 * that an ended game is not played on.
 */
#include "game/manager/Manager.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "game/config/Config.h"
#include "game/config/Constants.h"
#include "game/config/DailyField.h"
#include "game/config/LevelData.h"
#include "engine/EventSystem.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/gameplay/FieldPlan.h"
#include "game/manager/SoundManager.h"

namespace com::tarnwick::varrow::manager {

using config::Constants;
using config::GameMode;

void Manager::Awake() {
    BaseManager::Awake();
    // One touch rule for the whole game: a list starts to scroll where a tap on the field ends.
    engine().ui().dragThreshold = config::Constants::TOUCH_THRESHOLD;
    // The store is loaded before the wallet is made and before kept results are retried, since
    // both work on stored progress.
    config::Config::Instance()->LoadAllConfig();
    coinSystem = std::make_unique<com::tarnwick::plinth::manager::BasicCoinSystem>();
    // A result an earlier run could not store is written before anything offers its game again.
    results.Retry();
    nextScreen = engine().sceneLoaded.Subscribe([this](const std::string&) { results.Retry(); });
}

void Manager::OnDestroy() {
    // The callback captures this, so the subscription ends before the rest of the manager is torn
    // down.
    nextScreen.Reset();
    // At exit: the last chance in this run for a result kept for later.
    results.FinalTry();
    BaseManager::OnDestroy();
}

void Manager::InitSoundManager() { SoundManager::Instance(); }

void Manager::SetGameInfo(GameMode gameMode, float gameTime, int32_t howManyObjects, float width, float height,
                          int32_t correctIdCount, std::optional<std::vector<std::string>> correctObjects,
                          std::optional<config::IdCountMap> createHowMany, int32_t levelID,
                          std::optional<std::array<int32_t, 3>> starTimes) {
    GameInfo = std::make_shared<config::GameInfo>(gameMode, gameTime, howManyObjects, width, height, correctIdCount,
                                                  std::move(correctObjects), std::move(createHowMany), levelID,
                                                  starTimes);
}

void Manager::loadGameInfoLevel(int32_t level) {
    // Read into a local first: if the table read throws, GameInfo has not been touched.
    config::GameInfo read = config::LevelData::Read(config::LevelData::TABLE, level);
    SetGameInfo(read.gameMode, read.gameTime, read.howManyObjects, read.width, read.height, read.correctIdCount,
                std::move(read.correctObjects), std::move(read.correctObjectCounts), read.levelID, read.starTimes);
}

void Manager::loadGameInfoClassic() {
    // The level argument is 0 because SettingsFor looks at it for LevelMode alone.
    config::GameInfo info = SettingsFor(GameMode::ClassicMode, 0);
    SetGameInfo(info.gameMode, info.gameTime, info.howManyObjects, info.width, info.height, info.correctIdCount,
                std::nullopt, std::nullopt, 0, std::nullopt);
}

void Manager::LoadGameInfoTimed() {
    config::GameInfo info = SettingsFor(GameMode::TimedMode, 0);
    SetGameInfo(info.gameMode, info.gameTime, info.howManyObjects, info.width, info.height, info.correctIdCount,
                std::nullopt, std::nullopt, 0, std::nullopt);
}

void Manager::LoadGameInfoDaily(const config::DailyDate& date) {
    const std::optional<gameplay::FieldRecipe>& recipe = gameplay::FieldRecipe::Shipped();
    if (!recipe || recipe->kinds.empty())
        throw std::runtime_error("Manager: the daily field needs the gameplay scene's object kinds, and none are registered");
    // The record is stored directly because SetGameInfo has no parameter for the daily date, which
    // ReplayGame needs to rebuild the same field.
    GameInfo = std::make_shared<config::GameInfo>(config::DailyField::Make(date, recipe->kinds));
}

void Manager::LoadGameInfoRelaxed() {
    config::GameInfo info = SettingsFor(GameMode::RelaxedMode, 0);
    SetGameInfo(info.gameMode, info.gameTime, info.howManyObjects, info.width, info.height, info.correctIdCount,
                std::nullopt, std::nullopt, 0, std::nullopt);
}

// Settings are rebuilt before the scene is loaded, so an error thrown by a loader leaves the
// current scene in place. The free modes come back without a target list, which drops one set by
// SetGameCorrectObjects.
bool Manager::ReplayGame() {
    if (!GameInfo) return false;
    // Tested before the mode: the switch below would rebuild the game from its mode alone and lose
    // the date.
    if (GameInfo->Daily()) {
        // If the date does not parse, the current record is kept and played again as it stands.
        if (const auto date = config::DailyDate::Parse(GameInfo->dailyDate)) LoadGameInfoDaily(*date);
        engine().LoadScene("GameplayScene");
        return true;
    }
    switch (GameInfo->gameMode) {
        case GameMode::LevelMode: loadGameInfoLevel(GameInfo->levelID); break;
        case GameMode::ClassicMode: loadGameInfoClassic(); break;
        case GameMode::TimedMode: LoadGameInfoTimed(); break;
        case GameMode::RelaxedMode: LoadGameInfoRelaxed(); break;
    }
    engine().LoadScene("GameplayScene");
    return true;
}

void Manager::SetGameCorrectObjects(std::vector<std::string> correctObjects) {
    if (!GameInfo) throw std::logic_error("Manager.SetGameCorrectObjects: there are no game settings to change");
    // Edits the shared record in place, so whoever holds the same pointer sees the new list,
    // unlike after SetGameInfo.
    GameInfo->correctObjects = std::move(correctObjects);
}

config::GameInfo Manager::SettingsFor(GameMode mode, int32_t level) {
    switch (mode) {
        case GameMode::LevelMode: return config::LevelData::Read(config::LevelData::TABLE, level);
        case GameMode::ClassicMode:
            return config::GameInfo(GameMode::ClassicMode, 0.0f, Constants::CLASSIC_OBJECT_AMOUNT,
                                    static_cast<float>(Constants::CLASSIC_WIDTH), static_cast<float>(Constants::CLASSIC_HEIGHT),
                                    Constants::CLASSIC_ID_COUNT, std::nullopt, std::nullopt, 0, std::nullopt);
        case GameMode::TimedMode:
            return config::GameInfo(GameMode::TimedMode, Constants::TIMED_GAME_TIME, Constants::TIMED_OBJECT_AMOUNT,
                                    static_cast<float>(Constants::TIMED_WIDTH), static_cast<float>(Constants::TIMED_HEIGHT),
                                    Constants::TIMED_ID_COUNT, std::nullopt, std::nullopt, 0, std::nullopt);
        case GameMode::RelaxedMode:
            return config::GameInfo(GameMode::RelaxedMode, 0.0f, Constants::RELAXED_OBJECT_AMOUNT,
                                    static_cast<float>(Constants::RELAXED_WIDTH), static_cast<float>(Constants::RELAXED_HEIGHT),
                                    Constants::RELAXED_ID_COUNT, std::nullopt, std::nullopt, 0, std::nullopt);
    }
    // Reached only by a value outside the four modes, such as one cast from a number.
    throw std::invalid_argument("Manager: no settings for game mode " + std::to_string(static_cast<int>(mode)));
}

// The checks return at the first refusal, and the costly one, laying out the field, comes last. A
// record owned by another copy or already ended is refused but not cleared here; those that fail a
// later check go through discard, which clears them.
std::optional<config::SavedGame> Manager::SavedGameToOffer(std::string* why) {
    auto say = [why](std::string text) {
        if (why) *why = std::move(text);
    };
    say("");
    config::Config* store = config::Config::Instance();
    if (!store) return std::nullopt;
    // Another copy that owns the store may be playing it now: taking it up would run one game twice.
    if (engine().StoreOwnedElsewhere()) {
        if (store->HasGameInPlay()) say("the saved game belongs to another copy of the game, which owns the store");
        return std::nullopt;
    }
    std::string unreadable;
    std::optional<config::SavedGame> game = store->GetGameInPlay(why ? &unreadable : nullptr);  // an unreadable one is gone now
    if (!game) {
        say(unreadable);
        return std::nullopt;
    }
    // That game has ended: its result is kept to be written, and continuing it would count it twice.
    if (results.Ended(game->seed)) {
        say("the saved game has ended; its result is kept to be saved later");
        return std::nullopt;
    }
    const std::string key = config::SavedGame::GAME_IN_PLAY_PREFS;
    // Reports the reason once, either to the caller or to the log, then clears the record. It
    // returns nullopt so that a check can end with one return statement. It reads game, so it may
    // run only once game is known to hold a record.
    auto discard = [&](const std::string& reason) {
        const std::string line = "\"" + key + "\" (" + game->Describe() + ") " + reason + "; the saved game is discarded";
        if (why) *why = line;
        else engine::Log::Warning("Manager: " + line);
        store->ClearGameInPlay();
        return std::nullopt;
    };
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(config::Config::Now().time_since_epoch()).count();
    const int64_t age = static_cast<int64_t>(now) - game->savedAt;
    // In whole hours, to the nearest: a record dated 25 hours ahead a few seconds ago still is.
    auto hours = [](int64_t seconds) { return std::to_string((seconds + 1800) / 3600); };
    if (age >= config::SavedGame::OFFER_SECONDS) return discard("was saved " + hours(age) + " hours ago");
    // A negative age means a date in the future; negating it keeps the rounding in hours on
    // positive numbers. For example, 89990 seconds gives (89990 + 1800) / 3600 = 25, where plain
    // division would give 24.
    if (age <= -config::SavedGame::OFFER_SECONDS) return discard("is dated " + hours(-age) + " hours ahead of this device's clock");
    // The level table's own warnings about a level it lacks would only repeat the one line below.
    std::optional<config::GameInfo> settings;
    std::string failure;
    {
        // The earlier flag is remembered rather than assumed false, so a caller that had already
        // silenced the log keeps it silent. The catch lets the restoring line run after a failed
        // read too.
        const bool wasQuiet = engine::Log::Quiet();
        engine::Log::SetQuiet(true);
        engine::Log::Capture hidden;
        try {
            settings = SettingsFor(game->mode, game->level);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        engine::Log::SetQuiet(wasQuiet);
    }
    if (!settings) return discard("has no settings now (" + failure + ")");
    // The settings must match before the field is compared, because the field is laid out from
    // them as well as from the seed.
    if (config::SavedGame::InputsDigest(*settings) != game->inputs)
        return discard("was started with other settings than the game data has now");
    if (std::string misfit = FieldMisfit(*game, *settings); !misfit.empty()) return discard(misfit);
    return game;
}

std::string Manager::FieldMisfit(const config::SavedGame& game, const config::GameInfo& settings) {
    const std::optional<gameplay::FieldRecipe>& recipe = gameplay::FieldRecipe::Shipped();
    // An empty string means "fits", so without a recipe the record is accepted on its settings
    // alone.
    if (!recipe) return "";  // no gameplay scene to continue it in: nothing to compare with
    // The field is worked out from the record's seed as the gameplay scene would build it, on the
    // shared generator, which is then put back where it was: the run's own draws go on unchanged.
    const engine::Random::Engine before = engine::Random::Generator();
    std::string misfit;
    // Seeding and layout sit inside the try so that a failure becomes a misfit text and the
    // generator is still restored below.
    try {
        engine::Random::Seed(game.seed);
        const gameplay::FieldPlan plan = gameplay::FieldPlan::Make(*recipe, settings.width, settings.height,
                                                                   settings.howManyObjects, settings.correctObjectCounts);
        // The record is held against the plan's object count, a hash of its text and its ids.
        misfit = game.Misfit(settings, static_cast<size_t>(plan.Objects()), config::SavedGame::Fnv(plan.Text()), plan.Ids());
    } catch (const std::exception& e) {
        misfit = std::string("cannot be laid out on this build's field (") + e.what() + ")";
    }
    engine::Random::Generator() = before;
    return misfit;
}

void Manager::ContinueSavedGame(config::SavedGame game) {
    // Built first: if this throws, neither GameInfo nor savedGame has changed. The record is moved
    // only at the end, after its mode and level have been read.
    config::GameInfo info = SettingsFor(game.mode, game.level);
    SetGameInfo(info.gameMode, info.gameTime, info.howManyObjects, info.width, info.height, info.correctIdCount,
                std::move(info.correctObjects), std::move(info.correctObjectCounts), info.levelID, info.starTimes);
    savedGame = std::move(game);
}

std::optional<config::SavedGame> Manager::TakeSavedGame() {
    std::optional<config::SavedGame> game = std::move(savedGame);
    // Moving from an optional leaves it engaged, so without this reset a second call would return
    // an emptied record instead of nullopt.
    savedGame.reset();
    return game;
}

void Manager::ShowAdd() {
    // The count goes 0, 1, 2 over two calls; the third finds 2, makes the request and returns it
    // to 0, even when there is no Ads companion.
    if (showAd == 2) {
        if (this->Ads) this->Ads->ShowInterstitial();
        showAd = 0;
    } else {
        ++showAd;
    }
}

}  // namespace com::tarnwick::varrow::manager
