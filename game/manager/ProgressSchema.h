#pragma once
// The keys a progress file carries: the one description that the writer (what is exported), the
// reader (what a file may hold, and within which bounds) and the import (how a file's value and
// the device's are joined) all read. A new stored key or prefix is one row in Rows().
//
// Left out on purpose: "version" (the device's own schema), "gameInPlay" (a game in play does
// not travel), "savedResults" (the store's own bookkeeping) and "MoneyRewardAdDateTime" (the
// device's own advert timer). A key that matches no row is never exported, and a file holding
// one is refused: it comes from a version that stores more than this one knows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Prefs.h"

namespace com::tarnwick::varrow::manager {

class ProgressSchema {
public:
    using Type = engine::Prefs::Entry::Type;

    // How an import joins the file's value and the device's (either may be absent; an absent
    // side always gives way to the present one).
    enum class Join {
        Larger,      // the larger number (coins, experience, highest level, most finds)
        Smaller,     // the smaller number (fewest seconds)
        Further,     // the one further from 0 (an achievement's running value: more progress)
        Won,         // "true" over anything else (a level won stays won)
        LevelRecord, // "<time>;<stars>": more stars, then more time left
        Titles,      // comma-separated titles: the device's, then the file's it lacks
        Later,       // the later "dd/MM/yyyy HH:mm:ss" date (the days-in-a-row counter's day)
        File,        // the file's value (settings travel with the player)
        Device,      // the device's value, the file's where the device has none (a latest game)
    };

    struct Row {
        const char* key;     // the whole key, or its start with prefix
        bool prefix;         // key is a prefix (or, with suffix, a start)
        const char* suffix;  // "" or the end every key of the row has
        Type type;
        Join join;
        double lo, hi;       // bounds of a number (an Int or a Float), inclusive
        size_t maxLength;    // longest string value, bytes
    };

    static const std::vector<Row>& Rows();
    // The row key belongs to; nullptr when none (the key is not carried).
    static const Row* Find(const std::string& key);
    // Whether a value fits its row: "" or why not ("is 9, out of 0..3").
    static std::string Check(const Row& row, const engine::Prefs::Entry& entry);

    // A "Level_" record's time left and stars; nullopt when it is not one.
    static std::optional<std::pair<float, int>> LevelRecord(const std::string& text);

    static constexpr size_t MAX_KEY_LENGTH = 200;
    static constexpr size_t MAX_ENTRIES = 20000;
};

}  // namespace com::tarnwick::varrow::manager
