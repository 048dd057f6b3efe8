/*
 * Writes a day's result as four fields separated by semicolons and reads it back. Decode accepts
 * only text in which every field is present and within range, so a damaged record is refused
 * whole.
 */
#include "game/config/DailyRecord.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "game/config/Config.h"

namespace com::tarnwick::varrow::config {
namespace {
// The number must use up the whole text, so "3x" and an empty field both fail.
template <typename T>
bool Number(const std::string& text, T& out) {
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

std::string DailyRecord::Encode() const {
    return std::to_string(stars) + ";" + Config::FloatText(timeTaken) + ";" + (won ? "1" : "0") + ";" +
           std::to_string(misses);
}

std::optional<DailyRecord> DailyRecord::Decode(const std::string& text, std::string* why) {
    std::vector<std::string> f;
    size_t at = 0;
    // Empty fields are kept, so a trailing semicolon adds a field and changes the count.
    while (true) {
        const size_t semi = text.find(';', at);
        f.push_back(text.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
        if (semi == std::string::npos) break;
        at = semi + 1;
    }
    DailyRecord r;
    // The count is tested first because the later tests index f. std::from_chars also reads "nan"
    // and "inf", hence the finite test.
    const bool ok = f.size() == 4 && Number(f[0], r.stars) && r.stars >= 0 && r.stars <= 3 && Number(f[1], r.timeTaken) &&
                    std::isfinite(r.timeTaken) && r.timeTaken >= 0 && (f[2] == "0" || f[2] == "1") &&
                    Number(f[3], r.misses) && r.misses >= 0;
    if (!ok) {
        if (why) *why = "not \"<stars 0-3>;<seconds>;<won 0|1>;<misses>\"";
        return std::nullopt;
    }
    r.won = f[2] == "1";
    return r;
}

}  // namespace com::tarnwick::varrow::config
