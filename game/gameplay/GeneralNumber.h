#pragma once
// A 32-bit float in the general numeric format: the shortest form with up to 7 significant
// digits, no group separators, the culture's decimal separator, exponent notation from 1E+07.
#include <string>

namespace com::tarnwick::varrow::gameplay {

std::string FormatGeneral(float value);

}  // namespace com::tarnwick::varrow::gameplay
