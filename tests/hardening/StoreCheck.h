#pragma once
// Looks at a preference store left by a killed or finished `varrow`, without disturbing it: the
// store file and its write-ahead log are copied aside, and the copy is checked (SQLite's full
// integrity check) and opened the way the game opens a store. The original stays as the killed
// process left it, so the next game has to recover it itself.
#include <map>
#include <optional>
#include <string>

namespace hardening {

struct StoreSnapshot {
    std::string integrity;            // "ok", or the first line PRAGMA integrity_check gave
    bool movedAside = false;          // the game's open refused the file
    bool inMemory = false;            // the game's open could not use the file at all
    bool hadWal = false;              // a non-empty write-ahead log was left beside the store
    std::map<std::string, std::string> values;  // every entry as text (--print-prefs' form)
    std::string errors;               // what the open logged at error level

    std::optional<std::string> Get(const std::string& key) const;
};

// Every entry of store as text (--print-prefs' form), read through the game's read-only open,
// which leaves the store as it is; a store that can't be opened is a test failure and no values.
std::map<std::string, std::string> Stored(const std::string& store);

// Copies store (and store-wal) to scratchPath and looks at the copy.
StoreSnapshot SnapshotStore(const std::string& store, const std::string& scratchPath);

}  // namespace hardening
