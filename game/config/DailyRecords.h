#pragma once
// The daily fields' records in the store, the calendar and the streak read from them.
//
// The first finished game of a date is its record, and only a game of today (by the game's
// clock) can make one: a date in the future is not playable, an earlier date may be played again
// but records nothing, and a recorded date keeps its record. A clock set back cannot make
// records either: while any record is dated after today, the clock is behind the store's own
// history and no record is made (nor counted in the streak) until it has caught up.
#include <optional>
#include <string>
#include <vector>

#include "game/config/DailyDate.h"
#include "game/config/DailyRecord.h"

namespace engine {
class Prefs;
}

namespace com::tarnwick::varrow::config {

class DailyRecords {
public:
    explicit DailyRecords(engine::Prefs& store) : store(store) {}

    enum class Standing {
        Open,         // today, no record yet: the next finished game is the record
        Recorded,     // has its record; replays change nothing
        Past,         // an earlier day without a record: playable, records nothing
        Future,       // after today: not playable
        ClockBehind,  // today, but a record is dated after today: the clock was set back
    };
    Standing StandingOf(const DailyDate& date, const DailyDate& today) const;

    // The date's record; nullopt when there is none, or (with one warning naming the key) when
    // the stored text is not a record (Recorded() is still true: it is never overwritten).
    std::optional<DailyRecord> Get(const DailyDate& date) const;
    bool Recorded(const DailyDate& date) const;
    // Every date holding a record, oldest first.
    std::vector<DailyDate> Dates() const;
    // Stores record under the date unless the date already holds one. True when it was written.
    // Part of the game end's batch (ResultKeeper).
    bool Keep(const DailyDate& date, const DailyRecord& record);
    // Days in a row with a record, ending today (or yesterday, while today is still open); 0 when
    // the clock is behind a record.
    int Streak(const DailyDate& today) const;

private:
    engine::Prefs& store;
};

}  // namespace com::tarnwick::varrow::config
