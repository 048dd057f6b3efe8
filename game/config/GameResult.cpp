/*
 * Writes a finished game as one line of fields parted by semicolons and reads it back, refusing
 * text that does not fit. Encode chooses the layout by whether daily is set, 12 fields or 15, and
 * Decode requires the version tag and the field count to agree. Fields are known by position
 * alone, so Encode and Decode must change together.
 */
#include "game/config/GameResult.h"

#include "game/config/DailyDate.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

namespace com::tarnwick::varrow::config {
namespace {

constexpr const char* VERSION = "r1";
constexpr const char* DAILY_VERSION = "r2";  // r1 and the daily game's date, record flag, misses

std::string Hex(uint64_t v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

// The whole text has to be the number: "12x", " 12", "" and a value too large for T all fail. On
// failure out may already hold the digits read before the stray character.
template <typename T>
bool Number(const std::string& text, T& out, int base = 10) {
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

// Takes exactly the eight digits Hex writes for a float's bits, e.g. "3f800000" for 1.0, so no
// decimal rounding comes between writing and reading.
bool Float(const std::string& text, float& out) {
    uint32_t bits = 0;
    if (text.size() != 8 || !Number(text, bits, 16)) return false;
    out = std::bit_cast<float>(bits);
    return true;
}

}  // namespace

std::string GameResult::NewId() {
    std::random_device device;
    // Widened to 64 bits first, since shifting a 32-bit value by 32 would be undefined.
    const uint64_t high = device();
    return Hex((high << 32) | device(), 16);
}

std::string GameResult::Encode() const {
    // Empty for a game without a date, which leaves the line ending at the seed with the 12 fields
    // of "r1".
    const std::string tail = daily.empty() ? "" : ";" + daily + ";" + (dailyRecord ? "1" : "0") + ";" + std::to_string(misses);
    return std::string(daily.empty() ? VERSION : DAILY_VERSION) + ";" + id + ";" + std::to_string(static_cast<int>(mode)) + ";" + std::to_string(level) + ";" +
           Hex(std::bit_cast<uint32_t>(timeRemaining), 8) + ";" + Hex(std::bit_cast<uint32_t>(timeTaken), 8) + ";" +
           std::to_string(stars) + ";" + std::to_string(finds) + ";" + (won ? "1" : "0") + ";" + std::to_string(payout) +
           ";" + (powerUp ? "1" : "0") + ";" + std::to_string(seed) + tail;
}

std::optional<GameResult> GameResult::Decode(const std::string& text, std::string& why) {
    std::vector<std::string> f;
    size_t at = 0;
    while (true) {
        const size_t semi = text.find(';', at);
        // Empty fields are kept, so "a;;b" gives three and later fields do not shift; the last
        // field runs to the end of the text.
        f.push_back(text.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
        if (semi == std::string::npos) break;
        at = semi + 1;
    }
    const bool isDaily = f.size() == 15 && f[0] == DAILY_VERSION;
    if (!isDaily && (f.size() != 12 || f[0] != VERSION)) {
        why = "not a game result this version writes";
        return std::nullopt;
    }
    GameResult r;
    r.id = f[1];
    int mode = -1;
    // The count test above makes every index used here valid, up to f[14] for a daily line. The
    // mode is read as a plain int and must pass IsGameMode before it is cast below.
    const bool ok = !r.id.empty() && Number(f[2], mode) && IsGameMode(mode) && Number(f[3], r.level) &&
                    Float(f[4], r.timeRemaining) && Float(f[5], r.timeTaken) && Number(f[6], r.stars) &&
                    Number(f[7], r.finds) && (f[8] == "0" || f[8] == "1") && Number(f[9], r.payout) &&
                    (f[10] == "0" || f[10] == "1") && Number(f[11], r.seed) &&
                    (!isDaily || (DailyDate::Parse(f[12]) && (f[13] == "0" || f[13] == "1") && Number(f[14], r.misses)));
    if (!ok) {
        why = "a field of it is not what a game result holds";
        return std::nullopt;
    }
    r.mode = static_cast<GameMode>(mode);
    r.won = f[8] == "1";
    r.powerUp = f[10] == "1";
    if (isDaily) {
        r.daily = f[12];
        r.dailyRecord = f[13] == "1";
    }
    return r;
}

std::string GameResult::Describe() const {
    // Tested before the mode, because a daily game plays by level mode's rules with level 0 and
    // would otherwise read as "level 0".
    if (!daily.empty()) return "the daily field of " + daily + (won ? " won" : " lost") + ", " + std::to_string(payout) + " coins";
    std::string what = mode == GameMode::LevelMode   ? "level " + std::to_string(level) + (won ? " won" : " lost")
                       : mode == GameMode::ClassicMode ? std::string("a classic game") + (won ? " won" : "")
                       : mode == GameMode::RelaxedMode ? std::string("a relaxed game") + (won ? " won" : "")
                                                       : "a timed game";
    if (mode != GameMode::LevelMode) what += ", " + std::to_string(finds) + " finds";
    return what + ", " + std::to_string(payout) + " coins";
}

}  // namespace com::tarnwick::varrow::config
