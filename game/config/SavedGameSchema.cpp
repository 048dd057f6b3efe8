/*
 * Turns a SavedGame into the text values of its record and back, through a table of write and read
 * function pairs. Plain whole numbers get their pair from the Int template, while values with a
 * shape of their own have hand-written ones. A read puts its value straight into the game it is
 * given, and some read what an earlier one stored there, so the table must be walked in order on a
 * freshly made SavedGame. A read that returns false may already have changed the game, which is
 * then unusable.
 */
#include "game/config/SavedGameSchema.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <utility>

#include "game/config/SavedGame.h"

namespace com::tarnwick::varrow::config {

namespace {

using Field = SavedGameSchema::Field;

// Spelled out as ranges so the answer does not depend on the locale, as isalnum would. The
// record's separators (space, comma, colon, semicolon) and the percent sign must stay out of this
// set, or an escaped id could be cut apart or misread.
bool PlainIdByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// Takes both cases, though Hex64 and WriteGone write lower case and EscapeId writes upper case.
// Returns -1 for a character that is no hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Pads to 16 digits, so 0x1f becomes 000000000000001f. The cast matches the llx format on
// platforms where uint64_t is unsigned long.
std::string Hex64(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Accepts a text only when the number uses all of it: from_chars stops at the first character it
// can't use, so "12x" parses as 12 but fails the end test. Leading spaces and a plus sign are
// refused, as is a value too large for T or a minus sign when T is unsigned.
template <typename T>
bool ParseInt(const std::string& text, T& out) {
    if (text.empty()) return false;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Sixteen digits fill 64 bits, so longer texts are refused even when the extra digits are leading
// zeros. A 0x prefix fails too, because parsing stops at the x.
bool ParseHex64(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 16) return false;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return ec == std::errc() && p == text.data() + text.size();
}

// from_chars also reads "inf" and "nan", so the isfinite test is what keeps them out of the clock
// and the camera.
bool ParseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

// A whole number in [MIN, MAX].
template <auto MEMBER, auto MIN, auto MAX>
Field Int(const char* name) {
    // The member and its bounds are template arguments, not captures, which lets both lambdas
    // convert to the plain function pointers Field holds.
    auto write = [](const SavedGame& g) { return std::to_string(g.*MEMBER); };
    auto read = [](const std::string& text, SavedGame& g) {
        std::remove_reference_t<decltype(g.*MEMBER)> v{};
        // cmp_less and cmp_greater compare by value across signed and unsigned types, as with the
        // int 0 that bounds the unsigned draws. The member is assigned only after the checks, so a
        // refused text leaves it as it was.
        if (!ParseInt(text, v) || std::cmp_less(v, MIN) || std::cmp_greater(v, MAX)) return false;
        g.*MEMBER = v;
        return true;
    };
    return {name, write, read};
}

// The type's own limits, for fields where any value that fits is accepted. ParseInt has already
// refused what overflows.
template <typename T>
constexpr T ANY_MIN = std::numeric_limits<T>::min();
template <typename T>
constexpr T ANY_MAX = std::numeric_limits<T>::max();
constexpr int32_t OBJECTS = SavedGame::MAX_OBJECTS;

std::string WriteMode(const SavedGame& g) { return std::to_string(static_cast<int>(g.mode)); }
// The number is checked while still an int, so a gap in the list, such as 3, is refused before the
// cast.
bool ReadMode(const std::string& text, SavedGame& g) {
    int mode = -1;
    if (!ParseInt(text, mode) || !IsGameMode(mode)) return false;
    g.mode = static_cast<GameMode>(mode);
    return true;
}

std::string WriteInputs(const SavedGame& g) { return Hex64(g.inputs); }
bool ReadInputs(const std::string& text, SavedGame& g) { return ParseHex64(text, g.inputs); }

std::string WriteField(const SavedGame& g) { return std::to_string(g.fieldObjects) + " " + Hex64(g.fieldDigest); }
// The count is bounded here because ReadGone sizes its bitmap from it.
bool ReadField(const std::string& text, SavedGame& g) {
    const auto parts = SavedGameSchema::Split(text, ' ');
    return parts.size() == 2 && ParseInt(parts[0], g.fieldObjects) && g.fieldObjects >= 0 && g.fieldObjects <= OBJECTS &&
           ParseHex64(parts[1], g.fieldDigest);
}

// A bitmap in hex, bit i of nibble j for field object 4j + i; "-" for an empty field.
std::string WriteGone(const SavedGame& g) {
    std::string hex;
    for (size_t i = 0; i < g.gone.size(); i += 4) {
        int nibble = 0;
        for (size_t b = 0; b < 4 && i + b < g.gone.size(); ++b)
            if (g.gone[i + b]) nibble |= 1 << b;
        hex += "0123456789abcdef"[nibble];
    }
    return hex.empty() ? "-" : hex;
}
// Needs fieldObjects from the "field" line, which must come earlier in the table. The digit count
// must match exactly: six objects take (6 + 3) / 4 = 2 digits.
bool ReadGone(const std::string& text, SavedGame& g) {
    g.gone.assign(static_cast<size_t>(g.fieldObjects), false);
    if (text == "-") return g.fieldObjects == 0;
    if (text.size() != (static_cast<size_t>(g.fieldObjects) + 3) / 4) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const int nibble = HexDigit(text[i]);
        if (nibble < 0) return false;
        for (size_t b = 0; b < 4; ++b) {
            const size_t at = i * 4 + b;
            if (!(nibble & (1 << b))) continue;
            // The last digit can have bits beyond the field. With six objects, "54" sets bit 2 of
            // the second nibble, object 6, and is refused.
            if (at >= g.gone.size()) return false;
            g.gone[at] = true;
        }
    }
    return true;
}

std::string WriteTargets(const SavedGame& g) {
    std::string text;
    for (const auto& [id, n] : g.targets)
        text += (text.empty() ? "" : ",") + SavedGameSchema::EscapeId(id) + ":" + std::to_string(n);
    return text;
}
// Adds to the targets already in the game, so it relies on starting with none. A repeated id is
// refused, and so is an empty list, which gives ReadWhich at least one valid index. A count of 0
// is allowed.
bool ReadTargets(const std::string& text, SavedGame& g) {
    for (const std::string& entry : SavedGameSchema::Split(text, ',')) {
        const size_t colon = entry.rfind(':');
        int32_t n = 0;
        std::string id;
        if (colon == std::string::npos || !ParseInt(entry.substr(colon + 1), n) || n < 0 || n > OBJECTS) return false;
        if (!SavedGameSchema::UnescapeId(entry.substr(0, colon), id) || g.targets.Contains(id)) return false;
        g.targets.Add(id, n);
    }
    return !g.targets.Empty();
}

// An index into the targets read before it.
std::string WriteWhich(const SavedGame& g) { return std::to_string(g.which); }
// With three targets it accepts 0 to 2. Were "which" listed before "targets", the count would
// still be 0 and every index would fail.
bool ReadWhich(const std::string& text, SavedGame& g) {
    return ParseInt(text, g.which) && g.which >= 0 && g.which < static_cast<int32_t>(g.targets.Count());
}

std::string WriteSelected(const SavedGame& g) {
    std::string text;
    for (const auto& id : g.selected) text += (text.empty() ? "" : ",") + SavedGameSchema::EscapeId(id);
    return text.empty() ? "-" : text;
}
bool ReadSelected(const std::string& text, SavedGame& g) {
    if (text == "-") return true;
    for (const std::string& entry : SavedGameSchema::Split(text, ',')) {
        std::string id;
        if (!SavedGameSchema::UnescapeId(entry, id)) return false;
        g.selected.push_back(id);
    }
    return true;
}

std::string WriteClock(const SavedGame& g) { return SavedGameSchema::FloatText(g.clock); }
bool ReadClock(const std::string& text, SavedGame& g) { return ParseFloat(text, g.clock); }

std::string WriteWobble(const SavedGame& g) { return g.wobble.empty() ? "-" : SavedGameSchema::EscapeId(g.wobble); }
bool ReadWobble(const std::string& text, SavedGame& g) { return text == "-" || SavedGameSchema::UnescapeId(text, g.wobble); }

std::string WriteCamera(const SavedGame& g) {
    return SavedGameSchema::FloatText(g.cameraX) + " " + SavedGameSchema::FloatText(g.cameraY) + " " +
           SavedGameSchema::FloatText(g.zoom);
}
// Split keeps empty pieces, so a doubled space makes four parts and fails. Zoom must be above
// zero, while the position has no bound beyond being finite.
bool ReadCamera(const std::string& text, SavedGame& g) {
    const auto parts = SavedGameSchema::Split(text, ' ');
    return parts.size() == 3 && ParseFloat(parts[0], g.cameraX) && ParseFloat(parts[1], g.cameraY) &&
           ParseFloat(parts[2], g.zoom) && g.zoom > 0;
}

}  // namespace

// Built once, on the first call, and shared by all callers afterwards. When adding or moving an
// entry, keep "field" before "gone" and "targets" before "which".
const std::vector<Field>& SavedGameSchema::Fields() {
    static const std::vector<Field> fields = {
        {"mode", WriteMode, ReadMode},                                             // GameMode as its number (0, 1, 2, 4)
        Int<&SavedGame::level, 0, ANY_MAX<int32_t>>("level"),                      // the level's id
        Int<&SavedGame::savedAt, ANY_MIN<int64_t>, ANY_MAX<int64_t>>("saved"),     // unix seconds
        {"inputs", WriteInputs, ReadInputs},                                       // InputsDigest, hex
        Int<&SavedGame::seed, ANY_MIN<uint32_t>, ANY_MAX<uint32_t>>("seed"),       // the field's seed
        Int<&SavedGame::draws, 0, SavedGame::MAX_DRAWS>("draws"),                  // draws since it
        {"field", WriteField, ReadField},                                          // "<objects> <hex digest>"
        {"gone", WriteGone, ReadGone},                                             // hex bitmap of the field
        {"targets", WriteTargets, ReadTargets},                                    // "<id>:<count>,..."
        {"which", WriteWhich, ReadWhich},                                          // index into targets
        Int<&SavedGame::left, 1, OBJECTS>("left"),                                 // copies still to find
        Int<&SavedGame::finds, 0, OBJECTS>("finds"),                               // finds so far
        {"selected", WriteSelected, ReadSelected},                                 // "<id>,..." or "-"
        {"clock", WriteClock, ReadClock},                                          // the clock's value
        Int<&SavedGame::spent, 0, ANY_MAX<int32_t>>("spent"),                      // coins spent
        Int<&SavedGame::removed, 0, OBJECTS>("removed"),                           // deleted by the power-up
        {"wobble", WriteWobble, ReadWobble},                                       // the wobbling kind or "-"
        {"camera", WriteCamera, ReadCamera},                                       // "<x> <y> <zoom>"
    };
    return fields;
}

std::string SavedGameSchema::EscapeId(const std::string& id) {
    std::string out;
    // The unsigned type matters: a byte above 127 taken as a signed char would reach the format as
    // a negative int and print more than two digits. "a b" becomes "a%20b", and a multi-byte
    // character is escaped byte by byte.
    for (unsigned char c : id) {
        if (PlainIdByte(c)) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Refuses an unescaped byte that EscapeId would have escaped, and an empty id. The result is built
// aside, so id is unchanged on failure.
bool SavedGameSchema::UnescapeId(const std::string& text, std::string& id) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must lie inside the text: "a%2" has its percent sign at 1 and size 3, so
            // 1 + 2 >= 3 refuses it.
            if (i + 2 >= text.size()) return false;
            const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (PlainIdByte(c)) {
            out += static_cast<char>(c);
        } else {
            return false;
        }
    }
    if (out.empty()) return false;
    id = std::move(out);
    return true;
}

std::string SavedGameSchema::FloatText(float value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buf, r.ptr);
}

// A separator at the end leaves an empty last piece: "a," gives "a" and "". The id and number
// readers refuse such a piece, so a stray comma fails the field.
std::vector<std::string> SavedGameSchema::Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace com::tarnwick::varrow::config
