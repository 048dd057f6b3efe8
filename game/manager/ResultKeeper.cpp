#include "game/manager/ResultKeeper.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PendingRecord.h"
#include "engine/Prefs.h"
#include "game/config/AchievementSchema.h"
#include "game/config/Achivements.h"
#include "game/config/Config.h"
#include "game/config/DailyDate.h"
#include "game/config/DailyRecords.h"
#include "game/config/GameInfo.h"
#include "game/manager/Manager.h"
#include "kit/manager/BasicCoinSystem.h"

namespace com::tarnwick::varrow::manager {

using config::GameMode;
using config::GameResult;

namespace {
engine::Prefs& TheStore() { return engine::Engine::Current().prefs(); }

// The writes of a finished game, against the values stored now.
void WriteAll(config::Config& config, const GameResult& r, bool* newBest, std::vector<std::string>* won) {
    if (r.payout != 0) {
        auto* m = Manager::Instance();
        if (m && m->CoinSystem()) {
            m->CoinSystem()->AddCoins(r.payout);
        } else {
            com::tarnwick::plinth::manager::BasicCoinSystem wallet;
            wallet.AddCoins(r.payout);
        }
    }
    // The game in play is over with it, in the same commit; another game saved since (a
    // result written later) stays.
    if (auto saved = config.GetGameInPlay(); saved && saved->seed == r.seed) config.ClearGameInPlay();
    const config::GameInfo info(r.mode, 0, 0, 0, 0, 0, std::nullopt, std::nullopt, r.level, std::nullopt);
    if (!r.daily.empty()) {
        // A daily game touches no level's keys; its record is the date's first finished game.
        const std::optional<config::DailyDate> date = config::DailyDate::Parse(r.daily);
        if (r.dailyRecord && date)
            config::DailyRecords(TheStore()).Keep(*date, {r.won ? r.stars : 0, r.timeTaken, r.won, r.misses});
        if (newBest) *newBest = false;
    } else if (r.mode == GameMode::LevelMode)
        config.SaveLevelData(info, r.timeRemaining, r.stars, -1, r.won ? "true" : "false");
    else
        config.SaveLevelData(info, r.timeRemaining, -1, r.finds, "false");
    if (r.daily.empty()) {
        const bool best = config.SaveBest(info, r.timeTaken, r.finds, r.won);
        if (newBest) *newBest = best;
    }
    const std::map<std::string, float> generatedValues{
        {config::AchievementSchema::TIME, r.timeTaken},
        {config::AchievementSchema::CORRECT_OBJECT_CLICK, static_cast<float>(r.finds)},
        {config::AchievementSchema::POWER_UP, r.powerUp ? 1.0f : 0.0f},
        {config::AchievementSchema::GAME_WON, r.won ? 1.0f : 0.0f},
    };
    // A broken achievement table must not keep the result from being stored: the error is
    // logged and the rest of the batch goes on. A relaxed game feeds no achievement: it cannot
    // be lost, so its win, its time and its finds would make every table's counts easier than
    // the rules meant.
    try {
        auto* achievements = r.mode == GameMode::RelaxedMode ? nullptr : config::Achivements::Instance();
        if (achievements) {
            std::vector<std::string> unlocked = achievements->CheckAchievements(generatedValues, r.mode);
            if (won) *won = std::move(unlocked);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("GameManagerScript: achievements not evaluated: ") + e.what());
    }
}

}  // namespace

// Everything the end of a game writes, in one synced batch; nothing when the store already
// holds this result. True when the batch is in the store's file.
bool ResultKeeper::Write(const GameResult& r, bool* newBest, std::vector<std::string>* won) {
    engine::Prefs& prefs = TheStore();
    auto* config = config::Config::Instance();
    if (!config) return false;
    {
        engine::Prefs::Transaction batch(prefs, engine::Prefs::Durability::PowerLoss);
        // Nothing more when it is there already (written by an earlier try whose end was not
        // seen, or by another copy of the game that found it in the pending record).
        if (!config->ResultSaved(r.id)) {
            WriteAll(*config, r, newBest, won);
            config->MarkResultSaved(r.id);
        }
    }
    return !prefs.LastWriteFailed() && prefs.IsPersistent();
}

ResultKeeper::Outcome ResultKeeper::Store(const GameResult& result, bool* newBest, std::vector<std::string>* won) {
    if (Write(result, newBest, won)) return Outcome::Saved;
    engine::Prefs& prefs = TheStore();
    // A store that keeps nothing for good (in memory on purpose, a newer version's) has said so.
    if (!prefs.IsPersistent() && !prefs.RetriesFile()) return Outcome::Lost;
    engine::PendingRecord pending(prefs.Path());
    const std::string diskError = pending.Add({result.id, result.Encode()});
    kept.push_back({result, diskError.empty(), prefs.LastCommitUncertain()});
    engine::Log::Error("ResultKeeper: the result of this game (" + result.Describe() + ") is not in store '" + prefs.Path() +
                       "' yet; it is kept " +
                       (diskError.empty() ? "in '" + pending.Path() + "'" : "in memory only (" + diskError + ")") +
                       " and saved later: at the next screen, at exit or at the next start");
    return Outcome::Kept;
}

void ResultKeeper::Retry() {
    engine::Prefs& prefs = TheStore();
    engine::PendingRecord pending(prefs.Path());
    if (!pendingRead) {
        pendingRead = true;
        std::string problem;
        for (const engine::PendingRecord::Entry& e : pending.Read(&problem)) {
            std::string why;
            std::optional<GameResult> r = GameResult::Decode(e.text, why);
            if (!r || r->id != e.id) {
                engine::Log::Warning("ResultKeeper: a record in '" + pending.Path() + "' cannot be read (" +
                                     (r ? "its id does not match" : why) + "); it is left there");
                continue;
            }
            if (std::none_of(kept.begin(), kept.end(), [&](const Held& h) { return h.result.id == r->id; }))
                kept.push_back({*r, true});
        }
        if (!problem.empty()) engine::Log::Warning("ResultKeeper: " + problem);
    }
    for (auto it = kept.begin(); it != kept.end();) {
        if (!Write(it->result, nullptr)) {
            it->uncertain = prefs.LastCommitUncertain();
            if (!it->onDisk) it->onDisk = pending.Add({it->result.id, it->result.Encode()}).empty();
            ++it;
            continue;
        }
        if (it->onDisk) {
            if (const std::string error = pending.Remove(it->result.id); !error.empty())
                engine::Log::Warning("ResultKeeper: " + error + " (its result is in the store, so it is not written twice)");
        }
        engine::Log::Warning("ResultKeeper: the result kept earlier (" + it->result.Describe() + ") is now saved in store '" +
                             prefs.Path() + "'");
        it = kept.erase(it);
    }
}

void ResultKeeper::FinalTry() {
    if (finalTryDone) return;
    finalTryDone = true;
    if (!kept.empty()) Retry();
}

bool ResultKeeper::Ended(uint32_t seed) const {
    return std::any_of(kept.begin(), kept.end(), [&](const Held& h) { return h.result.seed == seed; });
}

}  // namespace com::tarnwick::varrow::manager
