#include "game/manager/Manager.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "game/config/Config.h"
#include "game/config/Constants.h"
#include "game/config/LevelData.h"
#include "engine/Log.h"
#include "game/manager/SoundManager.h"

namespace com::tarnwick::varrow::manager {

using config::Constants;
using config::GameMode;

void Manager::Awake() {
    BaseManager::Awake();
    config::Config::Instance()->LoadAllConfig();
    coinSystem = std::make_unique<com::tarnwick::plinth::manager::BasicCoinSystem>();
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
    config::GameInfo read = config::LevelData::Read(config::LevelData::TABLE, level);
    SetGameInfo(read.gameMode, read.gameTime, read.howManyObjects, read.width, read.height, read.correctIdCount,
                std::move(read.correctObjects), std::move(read.correctObjectCounts), read.levelID, read.starTimes);
}

void Manager::loadGameInfoClassic() {
    config::GameInfo info = SettingsFor(GameMode::ClassicMode, 0);
    SetGameInfo(info.gameMode, info.gameTime, info.howManyObjects, info.width, info.height, info.correctIdCount,
                std::nullopt, std::nullopt, 0, std::nullopt);
}

void Manager::LoadGameInfoTimed() {
    config::GameInfo info = SettingsFor(GameMode::TimedMode, 0);
    SetGameInfo(info.gameMode, info.gameTime, info.howManyObjects, info.width, info.height, info.correctIdCount,
                std::nullopt, std::nullopt, 0, std::nullopt);
}

bool Manager::ReplayGame() {
    if (!GameInfo) return false;
    switch (GameInfo->gameMode) {
        case GameMode::LevelMode: loadGameInfoLevel(GameInfo->levelID); break;
        case GameMode::ClassicMode: loadGameInfoClassic(); break;
        case GameMode::TimedMode: LoadGameInfoTimed(); break;
    }
    engine().LoadScene("GameplayScene");
    return true;
}

void Manager::SetGameCorrectObjects(std::vector<std::string> correctObjects) {
    if (!GameInfo) throw std::logic_error("Manager.SetGameCorrectObjects: there are no game settings to change");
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
    }
    throw std::invalid_argument("Manager: no settings for game mode " + std::to_string(static_cast<int>(mode)));
}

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
    std::optional<config::SavedGame> game = store->GetGameInPlay();  // an unreadable one is gone now
    if (!game) {
        if (store->HasGameInPlay()) say("the saved game could not be read");
        return std::nullopt;
    }
    const std::string key = config::SavedGame::GAME_IN_PLAY_PREFS;
    auto discard = [&](const std::string& reason) {
        engine::Log::Warning("Manager: \"" + key + "\" (" + game->Describe() + ") " + reason + "; the saved game is discarded");
        store->ClearGameInPlay();
        say("the saved game " + reason);
        return std::nullopt;
    };
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(config::Config::Now().time_since_epoch()).count();
    const int64_t age = static_cast<int64_t>(now) - game->savedAt;
    if (age >= config::SavedGame::OFFER_SECONDS || age <= -config::SavedGame::OFFER_SECONDS)
        return discard("was saved " + std::to_string(age / 3600) + " hours ago");
    // The level table's own warnings about a level it lacks would only repeat the one line below.
    std::optional<uint64_t> inputs;
    std::string failure;
    {
        const bool wasQuiet = engine::Log::Quiet();
        engine::Log::SetQuiet(true);
        engine::Log::Capture hidden;
        try {
            inputs = config::SavedGame::InputsDigest(SettingsFor(game->mode, game->level));
        } catch (const std::exception& e) {
            failure = e.what();
        }
        engine::Log::SetQuiet(wasQuiet);
    }
    if (!inputs) return discard("has no settings now (" + failure + ")");
    if (*inputs != game->inputs) return discard("was started with other settings than the game data has now");
    return game;
}

void Manager::ContinueSavedGame(config::SavedGame game) {
    config::GameInfo info = SettingsFor(game.mode, game.level);
    SetGameInfo(info.gameMode, info.gameTime, info.howManyObjects, info.width, info.height, info.correctIdCount,
                std::move(info.correctObjects), std::move(info.correctObjectCounts), info.levelID, info.starTimes);
    savedGame = std::move(game);
}

std::optional<config::SavedGame> Manager::TakeSavedGame() {
    std::optional<config::SavedGame> game = std::move(savedGame);
    savedGame.reset();
    return game;
}

void Manager::ShowAdd() {
    if (showAd == 2) {
        if (this->Ads) this->Ads->ShowInterstitial();
        showAd = 0;
    } else {
        ++showAd;
    }
}

}  // namespace com::tarnwick::varrow::manager
