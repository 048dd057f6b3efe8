/*
 * Judges a threshold table entry by entry, reporting at most one fault for each entry.
 */
#include "kit/manager/XpTableSchema.h"

#include <cmath>

namespace com::tarnwick::plinth::manager {

std::vector<XpTableSchema::Problem> XpTableSchema::Check(const std::vector<float>& thresholds) {
    std::vector<Problem> problems;
    if (thresholds.empty()) problems.push_back({Fault::Empty, 0});
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        // NaN fails both < and >, so the negated test catches its successor: 0, NaN, 100 gives
        // NotFinite at 1 and NotAbove at 2.
        if (!std::isfinite(thresholds[i]))
            problems.push_back({Fault::NotFinite, i});
        else if (i > 0 && thresholds[i] < thresholds[i - 1])
            problems.push_back({Fault::Below, i});
        else if (i > 0 && !(thresholds[i] > thresholds[i - 1]))
            problems.push_back({Fault::NotAbove, i});
    }
    return problems;
}

}  // namespace com::tarnwick::plinth::manager
