/*
 * Turns a stored experience total into a level by way of a shared table of ascending thresholds.
 * Construction loads the total, makes sure the table has been read, and searches for the level;
 * AddXp then moves the total and level forward from there. The table and its loaded flag are
 * static, so one read serves every counter until the engine ends.
 */
#include "kit/manager/BasicXpSystem.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "kit/manager/XpTableSchema.h"
#include "kit/util/ResourceLoader.h"

namespace com::tarnwick::plinth::manager {

BasicXpSystem::BasicXpSystem() {
    LoadXp();
    if (!levelsLoaded) LoadLevels();
    // Counts the leading entries that the total has reached. With thresholds 0, 100, 250 and a
    // total of 120 it stops at index 2: level 2, PrevXP 100, NextXP 250. A total equal to an entry
    // has reached it.
    int first = 0;
    const int count = static_cast<int>(levels.size());
    while (first < count && !(levels[static_cast<size_t>(first)] > XP())) ++first;
    SetLevel(first);
    SetThresholds();
}

void BasicXpSystem::AddXp(float amount) {
    const int count = static_cast<int>(levels.size());
    // Also covers an empty table (0 >= 0), and keeps the index into levels below in range.
    if (Level() >= count) return;
    SetXP(XP() + amount);
    SaveXp();
    if (xpUpdated.HasListeners()) xpUpdated.Invoke(XP());
    // Entry i starts level i + 1, so the current level is also the index of the next threshold.
    // With 0, 100, 250, adding 300 at level 1 with a total of 0 gives level 2; level 3 follows at
    // the next AddXp that leaves the total at 250 or more.
    if (XP() < levels[static_cast<size_t>(Level())]) return;
    SetLevel(Level() + 1);
    SetThresholds();
    if (levelUpdated.HasListeners()) levelUpdated.Invoke(Level());
}

void BasicXpSystem::SetThresholds() {
    const int count = static_cast<int>(levels.size());
    SetPrevXP(Level() >= 1 && Level() <= count ? levels[static_cast<size_t>(Level() - 1)] : -1.0f);
    SetNextXP(Level() >= 0 && Level() < count ? levels[static_cast<size_t>(Level())] : -1.0f);
}

void BasicXpSystem::SaveXp() { engine::Engine::Current().prefs().SetFloat(XP_PREFS, XP()); }

void BasicXpSystem::LoadXp() {
    const engine::Prefs& prefs = engine::Engine::Current().prefs();
    if (prefs.HasKey(XP_PREFS)) {
        // The NaN fallback fails the finite test, so a read that falls back to it is logged like a
        // damaged number.
        const float stored = prefs.GetFloat(XP_PREFS, std::numeric_limits<float>::quiet_NaN());
        if (std::isfinite(stored)) {
            SetXP(stored);
            return;
        }
        engine::Log::Error(std::string("BasicXpSystem: the stored \"") + XP_PREFS +
                           "\" is not a finite float; counting from 0");
    }
    SetXP(0.0f);
}

void BasicXpSystem::LoadLevels() {
    levelsLoaded = true;  // once per engine, also when the table is unusable
    levels.clear();
    // The table and the flag are reset together; clearing only the table would leave the next
    // engine with no levels and no new read.
    engine::Engine::ResetAtEnd(&levels, [] {
        levels.clear();
        levelsLoaded = false;
    });
    const std::string what = std::string("BasicXpSystem: level table '") + LEVEL_RESOURCE + "'";
    try {
        auto table = util::ResourceLoader::LoadResource<std::vector<float>>("", LEVEL_RESOURCE, ".xml", true);
        // Without a table, levels stays empty and the check below reports it as Empty.
        if (table) levels = std::move(*table);
    } catch (const std::exception& e) {
        engine::Log::Error(what + " could not be read (" + e.what() + "); no levels");
        return;
    }
    // The first fault that matters decides; an entry equal to the one before is playable.
    for (const XpTableSchema::Problem& problem : XpTableSchema::Check(levels)) {
        switch (problem.fault) {
            case XpTableSchema::Fault::Empty:
                engine::Log::Error(what + " is empty; no levels");
                return;
            case XpTableSchema::Fault::NotFinite:
                engine::Log::Error(what + ": entry " + std::to_string(problem.index) + " is not a finite number; no levels");
                levels.clear();
                return;
            case XpTableSchema::Fault::Below:
                engine::Log::Warning(what + ": entry " + std::to_string(problem.index) + " is below the one before; levels may be skipped");
                return;
            case XpTableSchema::Fault::NotAbove:
                break;
        }
    }
}

}  // namespace com::tarnwick::plinth::manager
