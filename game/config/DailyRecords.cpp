/*
 * Answers questions about the daily fields straight from the preference store, with nothing cached
 * between calls. Whether a day counts as played rests on its key being there, not on the text
 * under it, so an undecodable record still blocks Keep and still counts in Streak. Dates scans the
 * whole store, and its last entry serves StandingOf and Streak as the latest day on record.
 */
#include "game/config/DailyRecords.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/config/StoreKeys.h"

namespace com::tarnwick::varrow::config {

bool DailyRecords::Recorded(const DailyDate& date) const { return store.HasKey(StoreKeys::Daily(date.Text())); }

std::optional<DailyRecord> DailyRecords::Get(const DailyDate& date) const {
    const std::string key = StoreKeys::Daily(date.Text());
    if (!store.HasKey(key)) return std::nullopt;
    const std::string text = store.GetString(key, "");
    std::string why;
    std::optional<DailyRecord> r = DailyRecord::Decode(text, &why);
    if (!r)
        engine::Log::Warning("DailyRecords: stored \"" + key + "\" " + engine::Log::Quote(text) + " is " + why +
                             "; the day counts as played and keeps its value");
    return r;
}

std::vector<DailyDate> DailyRecords::Dates() const {
    std::vector<DailyDate> dates;
    const std::string prefix = StoreKeys::DAILY_PREFIX;
    for (const auto& entry : store.All()) {
        if (entry.key.rfind(prefix, 0) != 0) continue;
        // A key whose rest does not parse as a date is passed over.
        if (auto d = DailyDate::Parse(entry.key.substr(prefix.size()))) dates.push_back(*d);
    }
    // StandingOf and Streak take back() as the latest date, so the order matters beyond display.
    std::sort(dates.begin(), dates.end());
    return dates;
}

DailyRecords::Standing DailyRecords::StandingOf(const DailyDate& date, const DailyDate& today) const {
    if (date > today) return Standing::Future;
    if (Recorded(date)) return Standing::Recorded;
    // Past is settled before the clock test, so only today itself can come out as ClockBehind.
    if (date < today) return Standing::Past;
    const std::vector<DailyDate> dates = Dates();
    if (!dates.empty() && dates.back() > today) return Standing::ClockBehind;
    return Standing::Open;
}

bool DailyRecords::Keep(const DailyDate& date, const DailyRecord& record) {
    const std::string key = StoreKeys::Daily(date.Text());
    if (store.HasKey(key)) return false;
    store.SetString(key, record.Encode());
    return true;
}

int DailyRecords::Streak(const DailyDate& today) const {
    const std::vector<DailyDate> dates = Dates();
    if (dates.empty() || dates.back() > today) return 0;
    // With records on the 3rd, 4th and 5th, the count on the 6th starts at the 5th and gives 3; on
    // the 7th it starts at the 6th, finds no match and gives 0.
    DailyDate day = dates.back() == today ? today : today.Plus(-1);
    int streak = 0;
    for (auto it = dates.rbegin(); it != dates.rend() && *it == day; ++it) {
        ++streak;
        day = day.Plus(-1);
    }
    return streak;
}

}  // namespace com::tarnwick::varrow::config
