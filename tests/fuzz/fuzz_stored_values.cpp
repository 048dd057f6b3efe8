// Fuzzes the values in the preference store as the game reads them: every key the game and the
// kit keep, holding any type and any text (a hand-edited store, another build's forms), then
// the progress store, the achievement evaluator on the packaged table, the wallet, the
// experience and day counters, the language choice and the level map's lock rule. Nothing may
// throw, crash or read out of bounds; a finished game is still recorded.
//
// Input: records of [key byte][type byte][value]: the key byte picks one of the game's keys (or,
// past the list, a NUL-terminated key follows), the type byte int, float or string; an int or
// float value is 4 bytes, a string runs to the next NUL.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "game/config/AchievementSchema.h"
#include "game/config/Achivements.h"
#include "game/config/Config.h"
#include "game/config/GameInfo.h"
#include "game/popup/LevelPopup.h"
#include "kit/manager/BasicCoinSystem.h"
#include "kit/manager/BasicDailySystem.h"
#include "kit/manager/BasicXpSystem.h"
#include "kit/util/Language.h"
#include "kit/util/XMLManager.h"
#include "tests/fuzz/FuzzEngine.h"

using com::tarnwick::plinth::manager::BasicCoinSystem;
using com::tarnwick::plinth::manager::BasicXpSystem;
using com::tarnwick::plinth::util::Language;
using com::tarnwick::varrow::config::AchievementSchema;
using com::tarnwick::varrow::config::Achivements;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::GameInfo;
using com::tarnwick::varrow::config::GameMode;
using com::tarnwick::varrow::popup::LevelPopup;

namespace {

const char* const KEYS[] = {
    "version", "LastLevel", "Level_1", "Stars_1", "Status_1", "Stars_2", "Status_2", "Stars_3", "Status_3",
    "Mode_ClassicMode", "Mode_TimedMode", "playerWonAchievements", "levelModeAchievements",
    "classicModeAchievements", "generalAchievements", "MoneyRewardAdDateTime", "coins", "xp", "lastDate",
    "curretDay", "music", "sound", "notification", "language", "First Steps_gameWon_PlayerStatus",
    "Marathon_time_PlayerStatus", "Eagle Eye_corrObjectClick_PlayerStatus", "Power Player_powerUp_PlayerStatus",
};
constexpr size_t KEY_COUNT = sizeof KEYS / sizeof KEYS[0];

class Reader {
public:
    Reader(const uint8_t* d, size_t n) : data(d), size(n) {}
    bool Done() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w |= uint32_t(Byte()) << (8 * i);
        return w;
    }
    std::string Text() {
        const size_t from = at;
        while (at < size && data[at] != 0) ++at;
        std::string s(reinterpret_cast<const char*>(data) + from, at - from);
        if (at < size) ++at;
        return s;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

GameInfo LevelGame(int32_t id) {
    return GameInfo(GameMode::LevelMode, 120.0f, 100, 9, 12, 0, std::vector<std::string>{"apple", "cat"},
                    std::nullopt, id, std::array<int32_t, 3>{10, 40, 70});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzEngine world(true);
    engine::Prefs& prefs = world.Engine().prefs();
    prefs.DeleteAll();

    Reader in(data, size);
    float gameValue = 0;
    for (int records = 0; !in.Done() && records < 64; ++records) {
        const uint8_t pick = in.Byte();
        const std::string key = pick < KEY_COUNT ? KEYS[pick] : in.Text();
        switch (in.Byte() % 3) {
            case 0: prefs.SetInt(key, static_cast<int32_t>(in.Word())); break;
            case 1: {
                const uint32_t bits = in.Word();
                std::memcpy(&gameValue, &bits, sizeof gameValue);
                prefs.SetFloat(key, gameValue);
                break;
            }
            default: prefs.SetString(key, in.Text()); break;
        }
    }

    // A fresh process on this store.
    world.Restart();
    engine::Prefs& store = world.Engine().prefs();
    Config& config = *Config::Instance();

    config.GetAchievementsWon();
    config.GetAllAchievements();
    config.GetModeAchievements(Config::LEVEL_MODE_ACHIEVEMENTS_PREFS);
    config.GetModeAchievements(Config::CLASSIC_MODE_ACHIEVEMENTS_PREFS);
    if (!Config::ParseDateTime(config.GetMoneyRewardAdDateTime())) std::abort();  // always a usable moment
    for (int32_t level = 1; level <= 4; ++level) LevelPopup::IsLevelOpen(level);

    BasicCoinSystem wallet;
    if (!std::isfinite(wallet.Coins())) std::abort();
    wallet.AddCoins(350);
    BasicXpSystem xp;
    xp.AddXp(10);
    BasicDailySystem daily;
    daily.Check();
    Language::getText("LevelMode");

    // A game ends: its values folded into the packaged achievements, its result recorded.
    const std::map<std::string, float> values{
        {AchievementSchema::TIME, gameValue}, {AchievementSchema::CORRECT_OBJECT_CLICK, 4}, {AchievementSchema::POWER_UP, 0},
        {AchievementSchema::GAME_WON, 1}};
    Achivements::Instance()->CheckAchievements(values, GameMode::LevelMode);
    Achivements::Instance()->CheckAchievements(values, GameMode::ClassicMode);
    config.SaveLevelData(LevelGame(1), 100.0f, 2, -1, "true");
    if (store.GetString("Status_1") != "true") std::abort();
    const std::string stars = store.GetString("Stars_1");
    if (stars.empty() || store.GetString("Level_1").empty()) std::abort();
    config.SaveLevelData(LevelGame(2), 0.0f, 0, -1, "false");
    if (store.GetString("Status_2").empty()) std::abort();
    const GameInfo classic(GameMode::ClassicMode, 0, 800, 18, 23, 5, std::nullopt, std::nullopt, 0, std::nullopt);
    config.SaveLevelData(classic, 42.5f, -1, 21, "false");
    if (store.GetString("Mode_ClassicMode") != "21;42.5") std::abort();
    if (!LevelPopup::IsLevelOpen(2)) std::abort();  // level 1 was won just now
    return 0;
}
