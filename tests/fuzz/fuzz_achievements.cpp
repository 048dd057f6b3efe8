// Fuzzes the achievement table: any bytes as "AchievementData", evaluated at the end of a game
// of each mode with the game's four values (infinities and NaN included, from the input's tail),
// and checked by the data checker. The evaluator may refuse a bad table with an exception whose
// message names the table (the game controller logs it and ends the game all the same); the
// checker reports, never throws; nothing crashes or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>

#include "engine/Prefs.h"
#include "game/config/AchievementSchema.h"
#include "game/config/Achivements.h"
#include "game/config/Config.h"
#include "game/check/DataChecker.h"
#include "kit/util/XMLManager.h"
#include "tests/fuzz/FuzzEngine.h"

using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::varrow::config::AchievementSchema;
using com::tarnwick::varrow::config::Achivements;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::DataChecker;
using com::tarnwick::varrow::config::GameMode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzEngine world;
    float time = 30;
    if (size >= sizeof time) std::memcpy(&time, data + size - sizeof time, sizeof time);
    world.Write("AchievementData.xml", std::string(reinterpret_cast<const char*>(data), size));
    world.Restart();  // a fresh process: the table just written, an empty store

    const std::map<std::string, float> values{
        {AchievementSchema::TIME, time}, {AchievementSchema::CORRECT_OBJECT_CLICK, 4}, {AchievementSchema::POWER_UP, 1},
        {AchievementSchema::GAME_WON, 1}};
    for (const GameMode mode : {GameMode::LevelMode, GameMode::ClassicMode, GameMode::TimedMode}) {
        try {
            Achivements::Instance()->CheckAchievements(values, mode);
        } catch (const std::exception& e) {
            if (!std::strstr(e.what(), AchievementSchema::TABLE)) std::abort();  // the message names the table
        }
    }
    Achivements::Instance()->getAllAchievementTitles();
    try {
        XMLManager::GetAllItems(AchievementSchema::TABLE);
    } catch (const std::exception& e) {
        if (!std::strstr(e.what(), AchievementSchema::TABLE)) std::abort();  // a refused load names the table
    }

    DataChecker::Check({world.Path(""), VARROW_ASSETS_DIR});
    return 0;
}
