#pragma once
// Display texts for coin amounts and durations: a compact amount with the current language's
// thousand / million / billion suffix ("thousandShort", "millionShort", "billionShort"), and
// three clock formats. Clock fields are truncated, never rounded, and the first field grows past
// two digits instead of wrapping. Non-finite durations show the zero form.
#include <string>

namespace com::tarnwick::plinth::util {

class Library {
public:
    // Below 100000: the digits grouped by three with "." (1500 -> "1.500"); from 100000 on: the
    // amount in thousands, millions or billions with at most one decimal and the suffix
    // (123456 -> "123.5" + thousand suffix). Meant for whole, non-negative amounts.
    static std::string GetCurrencyFormatted(float currency);
    // Seconds as minutes:seconds:milliseconds ("01:05:500"); "00:00:000" for 0 or less.
    static std::string FormatTimeMinSecMilis(float seconds);
    // Seconds as hours:minutes:seconds ("01:02:05"); "00:00:00" for 0 or less.
    static std::string FormatTimeHourMinSec(float seconds);
    // Seconds as minutes:seconds ("01:15"); "00:00" for 0 or less.
    static std::string FormatTimeMinSec(float seconds);

    // The decimal separator of the current culture, from the device's language ("," for
    // Turkish, German, French, ...; "." otherwise).
    static std::string DecimalSeparator();

private:
    static std::string FormatCurrent(float currency);
    // value with the custom pattern "#.#" after rounding to significantDigits digits (the way a
    // 32-bit float, 7 digits, or a 64-bit float, 15 digits, is formatted with such a pattern).
    static std::string FormatOneDecimal(double value, int significantDigits);
};

}  // namespace com::tarnwick::plinth::util
