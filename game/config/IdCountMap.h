#pragma once
// How many copies of each target id are to be found, in insertion order: the order of the level
// data's correctIDs, or the order of a random draw. Lookups walk the entries (a game has a
// handful of targets), so the order of the data is the order of iteration.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace com::tarnwick::varrow::config {

class IdCountMap {
public:
    using Entry = std::pair<std::string, int32_t>;
    using const_iterator = std::vector<Entry>::const_iterator;

    IdCountMap() = default;
    IdCountMap(std::initializer_list<Entry> entries);

    // Appends id with count; throws std::invalid_argument naming the id when it is already there.
    void Add(const std::string& id, int32_t count);
    // Replaces the count of id, or appends id when it is not there yet.
    void Set(const std::string& id, int32_t count);
    // The count of id; throws KeyNotFoundError naming the id when it is not there.
    int32_t At(const std::string& id) const;
    // The count of id, or nullptr when it is not there. Valid until the map changes.
    const int32_t* Find(const std::string& id) const;
    bool Contains(const std::string& id) const { return Find(id) != nullptr; }
    // Removes id; false when it was not there.
    bool Remove(const std::string& id);

    std::size_t Count() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    // The ids in order.
    std::vector<std::string> Keys() const;
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

    bool operator==(const IdCountMap&) const = default;

private:
    std::vector<Entry> entries;
};

}  // namespace com::tarnwick::varrow::config
