/*
 * Builds display texts for amounts and durations by working on digits as text, apart from the C++
 * locale. Amounts go to FormatCurrent or, once scaled, to FormatOneDecimal plus a suffix looked up
 * through Language. Both take their decimal separator from the device's language, so it can differ
 * from that of the chosen game language. The clock formats share HasTime and IntegerPart, which
 * keep non-finite and huge floats away from integer conversion.
 */
#include "kit/util/Library.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/Engine.h"
#include "kit/util/Language.h"
#include "kit/util/LanguageSchema.h"

namespace com::tarnwick::plinth::util {

namespace {

// The integer part of v, saturated: a float beyond the 64-bit range (or NaN) must not reach an
// undefined conversion.
int64_t IntegerPart(float v) {
    if (std::isnan(v)) return 0;
    // The limit lies just below 2^63, about 9.22e18, so whatever passes both tests fits the cast.
    if (v >= 9.2e18f) return INT64_MAX;
    if (v <= -9.2e18f) return INT64_MIN;
    return static_cast<int64_t>(v);
}

std::string Padded(int64_t value, bool plain) { return (plain ? "" : "0") + std::to_string(value); }

// Two digits unless above 9: "05", "10", "59".
std::string TwoDigits(int64_t value) { return Padded(value, value > 9); }

bool HasTime(float seconds) { return std::isfinite(seconds) && seconds > 0.0f; }

}  // namespace

std::string Library::GetCurrencyFormatted(float currency) {
    if (currency < 100000.0f) return FormatCurrent(currency);
    // The unit is chosen before rounding, so 999999 becomes 999.999 and is shown as "1000" with
    // the thousand suffix, not as one million.
    if (currency < 1000000.0f) return FormatOneDecimal(currency / 1000.0f, 7) + Language::getText(LanguageSchema::THOUSAND_SHORT);
    if (currency < 1000000000.0f)
        return FormatOneDecimal(currency / 1000000.0f, 7) + Language::getText(LanguageSchema::MILLION_SHORT);
    return FormatOneDecimal(static_cast<double>(currency) / 1000000000.0, 15) + Language::getText(LanguageSchema::BILLION_SHORT);
}

std::string Library::FormatCurrent(float currency) {
    if (std::isinf(currency)) return currency > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Shortest plain decimal text that reads back as the same float: 1500 -> "1500", 0.1 -> "0.1".
    const auto res = std::to_chars(buf, buf + sizeof buf, currency, std::chars_format::fixed);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string sign;
    // The sign must not count as a digit when grouping: "-100" has four characters and would come
    // out as "-.100".
    if (!text.empty() && text.front() == '-') {
        sign = "-";
        text.remove_prefix(1);
    }
    std::string fraction;
    if (const auto dot = text.find('.'); dot != std::string_view::npos) {
        fraction = DecimalSeparator() + std::string(text.substr(dot + 1));
        text = text.substr(0, dot);
    }
    // Cut three digits at a time from the right, each preceded by ".".
    std::string rest(text);
    std::string grouped;
    // Strictly more than three, so no separator leads the number: "100" stays whole and "12345"
    // becomes "12.345".
    while (rest.size() > 3) {
        grouped = "." + rest.substr(rest.size() - 3) + grouped;
        rest.resize(rest.size() - 3);
    }
    return sign + rest + grouped + fraction;
}

std::string Library::FormatOneDecimal(double value, int significantDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const bool negative = value < 0;
    value = std::fabs(value);
    if (value == 0) return "";  // "#.#" shows no digit at all for zero

    // The value's first significantDigits digits and its decimal exponent.
    char buf[64];
    // Scientific form puts one digit before the point, hence the minus one. 123.456 with 7 digits
    // prints as 1.234560e+02, giving digits "1234560" and exponent 2.
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, value);
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

    // Keep the integer digits and one decimal, rounding half away from zero on those digits.
    const int keep = exponent + 2;
    // The exponent is one less than the count of integer digits, so adding 2 covers those and one
    // decimal. For 123.456 that is 4: "1234", rounded up by the next digit 5 to "1235", shown as
    // 123.5. Below 0.01 the count is negative and nothing would show.
    if (keep < 0) return "";
    std::string kept;
    if (keep < static_cast<int>(digits.size())) {
        kept = digits.substr(0, static_cast<std::size_t>(keep));
        if (digits[static_cast<std::size_t>(keep)] >= '5') {
            int i = keep - 1;
            while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
            // The carry ran past the first digit: "9999" has become "0000" and needs a leading 1.
            // This also covers keep == 0, where 0.06 has no kept digit but rounds up to "1", the
            // decimal of ".1".
            if (i < 0) {
                kept.insert(kept.begin(), '1');
                ++exponent;
            } else {
                ++kept[static_cast<std::size_t>(i)];
            }
        }
    } else {
        // Large amounts have more integer digits than significant ones; zeros fill the places so
        // the magnitude stays right.
        kept = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    }
    if (kept.empty()) return "";
    const char decimal = kept.back();
    std::string integer = kept.substr(0, kept.size() - 1);
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    std::string out = integer;
    // A zero decimal is left out, so 100000 shows as "100" plus its suffix. The integer part may
    // be empty, so a half is ".5" without a leading zero.
    if (decimal != '0') out += DecimalSeparator() + decimal;
    if (out.empty()) return "";
    return (negative ? "-" : "") + out;
}

std::string Library::FormatTimeMinSecMilis(float seconds) {
    if (!HasTime(seconds)) return "00:00:000";
    const int64_t ms = IntegerPart(seconds * 1000.0f) % 1000;
    const int64_t s = IntegerPart(seconds);
    // Three digits are needed here: 7 gives "007", 45 gives "045" and 500 stays as it is.
    const std::string msText = ms <= 9 ? "00" + std::to_string(ms) : Padded(ms, ms >= 100);
    return Padded(s / 60, s >= 600) + ":" + TwoDigits(s % 60) + ":" + msText;
}

std::string Library::FormatTimeHourMinSec(float seconds) {
    if (!HasTime(seconds)) return "00:00:00";
    const int64_t s = IntegerPart(seconds);
    // Minutes within the hour: 3725 seconds leave 125, so 2 minutes, and the result is "01:02:05".
    const int64_t minutes = IntegerPart(std::fmod(seconds, 3600.0f)) / 60;
    return Padded(s / 3600, s >= 36000) + ":" + TwoDigits(minutes) + ":" + TwoDigits(s % 60);
}

std::string Library::FormatTimeMinSec(float seconds) {
    if (!HasTime(seconds)) return "00:00";
    const int64_t s = IntegerPart(seconds);
    // 600 seconds is where minutes reach two digits and need no padding; 6000 gives "100:00".
    return Padded(s / 60, s >= 600) + ":" + TwoDigits(s % 60);
}

std::string Library::DecimalSeparator() {
    // Languages whose everyday decimal separator is a comma.
    static constexpr std::array<std::string_view, 24> COMMA_LANGUAGES = {
        "az", "bg", "cs", "da", "de", "el", "es", "fi", "fr", "hr", "hu", "id",
        "it", "lt", "nb", "nl", "pl", "pt", "ro", "ru", "sk", "sv", "tr", "uk"};
    const engine::Engine* e = engine::Engine::CurrentOrNull();
    // Without a running engine there is no device language to ask, so formatting still works and
    // uses the point.
    if (!e) return ".";
    std::string code = e->SystemLanguage().substr(0, e->SystemLanguage().find_first_of("-_"));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(COMMA_LANGUAGES.begin(), COMMA_LANGUAGES.end(), code) != COMMA_LANGUAGES.end() ? "," : ".";
}

}  // namespace com::tarnwick::plinth::util
