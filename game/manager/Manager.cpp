#include "game/manager/Manager.h"

#include <stdexcept>
#include <utility>

#include "game/config/Config.h"
#include "game/config/Constants.h"
#include "game/config/LevelData.h"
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
    SetGameInfo(GameMode::ClassicMode, 0.0f, Constants::CLASSIC_OBJECT_AMOUNT,
                static_cast<float>(Constants::CLASSIC_WIDTH), static_cast<float>(Constants::CLASSIC_HEIGHT),
                Constants::CLASSIC_ID_COUNT, std::nullopt, std::nullopt, 0, std::nullopt);
}

void Manager::LoadGameInfoTimed() {
    SetGameInfo(GameMode::TimedMode, Constants::TIMED_GAME_TIME, Constants::TIMED_OBJECT_AMOUNT,
                static_cast<float>(Constants::TIMED_WIDTH), static_cast<float>(Constants::TIMED_HEIGHT),
                Constants::TIMED_ID_COUNT, std::nullopt, std::nullopt, 0, std::nullopt);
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

void Manager::ShowAdd() {
    if (showAd == 2) {
        if (this->Ads) this->Ads->ShowInterstitial();
        showAd = 0;
    } else {
        ++showAd;
    }
}

}  // namespace com::tarnwick::varrow::manager
