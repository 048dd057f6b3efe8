#pragma once
// The experience table "Level": the one description of its form and rules. It is a list of
// thresholds (the XP at which each level starts), each a finite number above the one before.
// The reader (BasicXpSystem) and the data checker both judge a table through Check(): the reader
// gives up on an empty table or a number that is not finite, warns at the first entry below the
// one before and stops looking, and lets an equal entry pass; the checker names every fault.
#include <cstddef>
#include <vector>

namespace com::tarnwick::plinth::manager {

class XpTableSchema {
public:
    enum class Fault {
        Empty,        // no thresholds at all
        NotFinite,    // an entry that is NaN or infinite
        Below,        // an entry below the one before it
        NotAbove,     // an entry equal to the one before it (or after one that is not a number)
    };
    struct Problem {
        Fault fault;
        std::size_t index;  // the entry, from 0
    };
    // Every fault of the table, in entry order.
    static std::vector<Problem> Check(const std::vector<float>& thresholds);
};

}  // namespace com::tarnwick::plinth::manager
