#pragma once
// Writes a store could not take yet, kept durably in a small text file beside it
// ("<store>.pending"), one record a line: "<id>\t<text>". The store's owner writes a record when
// a batch that must not be lost (a finished game's result) fails, and removes it once the batch
// is in the store; the next start reads what is left and tries again.
//
// Durability: the file is written whole to "<store>.pending.new", synced, renamed over the old
// one and its folder synced, so a kill or a power loss leaves the old list or the new one, never
// half of one. Changes are made under the store's open lock ("<store>.lock"), so two copies of
// the game adding records at once keep each other's. A path that is not a regular file is never
// read or written. Texts must not hold a tab or a line break (Add refuses them).
#include <string>
#include <vector>

namespace engine {

class PendingRecord {
public:
    struct Entry {
        std::string id;
        std::string text;
    };

    // The record of the store at storePath; a store in memory (":memory:" or "") has none.
    explicit PendingRecord(const std::string& storePath);

    // "<store>.pending", or "" for a store in memory.
    const std::string& Path() const { return path; }
    // Every record in the file (none when it is absent); a line that cannot be read is left out,
    // and problem (when given) says so in one phrase.
    std::vector<Entry> Read(std::string* problem = nullptr) const;
    // Adds (or replaces) the record with entry.id; "" once it is on the disk, else why not.
    std::string Add(const Entry& entry);
    // Removes the record with id (the file with its last record); "" when done, else why not.
    std::string Remove(const std::string& id);

private:
    std::string Rewrite(const std::vector<Entry>& entries);

    std::string storePath;
    std::string path;
};

}  // namespace engine
