/*
 * Prints with %.7G, then swaps in the culture's separator: 2.5 becomes "2,5" where that is a
 * comma, and 12345678 becomes "1.234568E+07" where it is a point.
 */
#include "game/gameplay/GeneralNumber.h"

#include <cstdio>
#include <cstdlib>

#include "kit/util/Library.h"

namespace com::tarnwick::varrow::gameplay {

std::string FormatGeneral(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    std::string s = buf;
    const std::string sep = com::tarnwick::plinth::util::Library::DecimalSeparator();
    if (sep != ".")
        if (auto dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, sep);
    return s;
}

}  // namespace com::tarnwick::varrow::gameplay
