#pragma once
// Keeps every finished game's result until it is in the store. A result is written as one
// synced batch; when the store cannot take it (another process holds the write lock, a disk
// error, a full disk), nothing of it is written and the whole result is kept: in memory and in
// the store's pending record beside it (engine::PendingRecord), and written again at the next
// screen, at exit, and at the next start. The store marks the ids of the results it holds
// (Config::MarkResultSaved, in the same batch), so a result written again by a retry, by the next
// start or by another copy of the game is counted once. Main thread only.
#include <string>
#include <vector>

#include "game/config/GameResult.h"

namespace engine {
class Prefs;
}

namespace com::tarnwick::varrow::manager {

class ResultKeeper {
public:
    enum class Outcome {
        Saved,  // in the store, synced
        Kept,   // not in the store yet: kept to be written later ("saved=later")
        Lost,   // the store keeps nothing (in memory for good): the result is not saved
    };

    // Writes result as one synced batch; newBest (when given) says whether it set a best, won
    // (when given) gets the titles of the achievements it completes.
    Outcome Store(const config::GameResult& result, bool* newBest = nullptr, std::vector<std::string>* won = nullptr);
    // Writes every kept result again; the first call also takes in the pending record left by an
    // earlier run. Called at start, at each new screen and at exit.
    void Retry();
    // The run's last try (at exit); later calls do nothing, so the closing line that names what
    // is left is the last word.
    void FinalTry();

    // The results not in the store yet, and whether each is in the pending record on the disk.
    struct Held {
        config::GameResult result;
        bool onDisk = false;
        bool uncertain = false;  // its last try failed at the commit's I/O: it may be in the file
    };
    const std::vector<Held>& Kept() const { return kept; }
    // Whether the game with this field seed has ended with a result kept here: its saved game in
    // play must not be continued (its result would count twice).
    bool Ended(uint32_t seed) const;

private:
    static bool Write(const config::GameResult& result, bool* newBest, std::vector<std::string>* won = nullptr);

    std::vector<Held> kept;
    bool pendingRead = false;
    bool finalTryDone = false;
};

}  // namespace com::tarnwick::varrow::manager
