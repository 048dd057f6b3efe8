/*
 * Keeps ids and counts in a plain vector searched from the front, so a lookup takes time in
 * proportion to the number of ids and iteration keeps the insertion order. Add and At throw on a
 * duplicate or missing id, where Set, Find and Remove treat it as an ordinary case.
 */
#include "game/config/IdCountMap.h"

#include <stdexcept>

#include "kit/util/KeyNotFoundError.h"

namespace com::tarnwick::varrow::config {

IdCountMap::IdCountMap(std::initializer_list<Entry> list) {
    // Going through Add makes an id repeated in the list throw.
    for (const Entry& e : list) Add(e.first, e.second);
}

void IdCountMap::Add(const std::string& id, int32_t count) {
    if (Contains(id)) throw std::invalid_argument("the id '" + id + "' is listed twice");
    entries.emplace_back(id, count);
}

void IdCountMap::Set(const std::string& id, int32_t count) {
    for (Entry& e : entries) {
        if (e.first == id) {
            // Changed in place, so an id already there keeps its position.
            e.second = count;
            return;
        }
    }
    entries.emplace_back(id, count);
}

int32_t IdCountMap::At(const std::string& id) const {
    if (const int32_t* count = Find(id)) return *count;
    throw com::tarnwick::plinth::util::KeyNotFoundError("no count for the id '" + id + "'");
}

const int32_t* IdCountMap::Find(const std::string& id) const {
    for (const Entry& e : entries)
        if (e.first == id) return &e.second;
    return nullptr;
}

bool IdCountMap::Remove(const std::string& id) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->first == id) {
            // Closes the gap without reordering the rest. The loop must end here, because erase
            // invalidates the iterator.
            entries.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> IdCountMap::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const Entry& e : entries) keys.push_back(e.first);
    return keys;
}

}  // namespace com::tarnwick::varrow::config
