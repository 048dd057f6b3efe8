/*
 * Keeps the player's progress in the preference store: level results, bests, achievement values,
 * the game in play and the time of the next coin gift. Nearly everything is read from and written
 * to the store on each call; lastLevel is also held in a member, so LoadAllConfig must run before
 * a level result is saved. Lists are stored as comma-separated text and level results as text
 * joined by ";". The replaceable clock and the last reported bad date-time are statics shared by
 * the whole process.
 */
#include "game/config/Config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/Log.h"
#include "game/config/Constants.h"
#include "game/config/StoreKeys.h"
#include "game/config/TextList.h"
#include "kit/util/FormatError.h"
#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::config {

namespace {

using com::tarnwick::plinth::util::FormatError;
using com::tarnwick::plinth::util::XMLManager;

// The static inside a function is built on first use, so it does not depend on the order in which
// source files are initialized. An empty function means the system clock.
std::function<Config::TimePoint()>& ClockSource() {
    static std::function<Config::TimePoint()> clock;
    return clock;
}

// The last unparsable date-time text that was reported, so a menu that reads the value every
// frame logs it once.
std::optional<std::string>& LastReportedBadDateTime() {
    static std::optional<std::string> text;
    return text;
}

// The title "Runner" with the criterion "time" gives "Runner_time_PlayerStatus". The title is part
// of the key, so renaming an achievement starts its running values again from 0.
std::string AchievementKey(const std::string& title, const std::string& criterion) {
    return title + "_" + criterion + "_PlayerStatus";
}

// Reads exactly n decimal digits at text[pos]; advances pos.
bool ReadDigits(const std::string& text, std::size_t& pos, int n, int& out) {
    // On failure pos and out keep their old values; they are set after all n digits have been
    // accepted.
    if (pos + static_cast<std::size_t>(n) > text.size()) return false;
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(n);
    out = value;
    return true;
}

bool ReadChar(const std::string& text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// The clock counts nanoseconds in 64 bits, so it reaches only from about 1677 to 2262: a moment
// outside that span (a hand-edited "9999-12-31") cannot be converted and is no usable date-time.
std::optional<Config::TimePoint> OnClock(std::chrono::sys_seconds when) {
    using namespace std::chrono;
    // The lower bound is rounded up and the upper one down, so each whole second between them fits
    // the clock's finer unit without overflow.
    constexpr auto lo = ceil<seconds>(system_clock::duration::min());
    constexpr auto hi = floor<seconds>(system_clock::duration::max());
    if (when.time_since_epoch() < lo || when.time_since_epoch() > hi) return std::nullopt;
    return time_point_cast<system_clock::duration>(when);
}

}  // namespace

void Config::LoadAllConfig() {
    BaseConfig::LoadAllConfig();
    lastLevel = Store().GetInt(LAST_LEVEL_PREFS, 1);
}

// The last level only rises: saving level 3 while lastLevel is 7 changes nothing.
void Config::UpdateLastLevelData(int32_t levelID) {
    if (lastLevel < levelID) {
        Store().SetInt(LAST_LEVEL_PREFS, levelID);
        lastLevel = levelID;
    }
}

// Outside level mode one text per mode is overwritten after each game. In level mode the time is
// replaced by this game's, while the stars and a "true" status are kept at their best.
void Config::SaveLevelData(const GameInfo& gameInfo, float timeRemaining, int32_t starsEarned,
                           int32_t countOfObjectsFound, const std::string& isWon) {
    engine::Prefs& store = Store();
    if (gameInfo.gameMode != GameMode::LevelMode) {
        // 12 finds with 34.5 left are stored as "12;34.5", finds first; the level text further
        // down has the time first.
        store.SetString(StoreKeys::Mode(gameInfo.gameMode),
                        std::to_string(countOfObjectsFound) + ";" + FloatText(timeRemaining));
        return;
    }

    const int32_t id = gameInfo.levelID;
    UpdateLastLevelData(id);

    const std::string starsKey = StoreKeys::Stars(id);
    int32_t stars = starsEarned;
    const std::string storedStars = store.GetString(starsKey, "");
    if (!storedStars.empty()) {
        try {
            // With 3 stars stored and 2 earned now, 3 is kept. Text that is not a whole number
            // counts as no earlier result, so this game's stars replace it.
            const int32_t best = XMLManager::ParseInteger(storedStars, "stored \"" + starsKey + "\"");
            if (best > starsEarned) stars = best;
        } catch (const FormatError&) {
            engine::Log::Warning("Config: \"" + starsKey + "\" holds " + engine::Log::Quote(storedStars) +
                                 ", not a whole number; it is replaced by this game's stars (" +
                                 std::to_string(starsEarned) + ")");
        }
    }

    // The two halves may come from different games: the time is this game's, the stars are the
    // best so far.
    store.SetString(StoreKeys::Level(id), FloatText(timeRemaining) + ";" + std::to_string(stars));
    store.SetString(starsKey, std::to_string(stars));

    const std::string statusKey = StoreKeys::Status(id);
    // A level once won stays won; without this return a later loss would overwrite "true".
    if (store.GetString(statusKey, "") == "true") return;
    store.SetString(statusKey, isWon);
}

// Returns true when a new best was stored. Timed games compare finds, where more is better; level
// and classic games compare the time taken, where less is better and only a won game counts. An
// equal result keeps the old best.
bool Config::SaveBest(const GameInfo& gameInfo, float timeTaken, int32_t finds, bool isWon) {
    engine::Prefs& store = Store();
    // A game at the player's own pace is no race: it keeps no best (and must not touch classic's).
    if (gameInfo.gameMode == GameMode::RelaxedMode) return false;
    if (gameInfo.gameMode == GameMode::TimedMode) {
        const auto best = BestTimedFinds();
        if (best && *best >= finds) return false;
        store.SetInt(StoreKeys::BestFinds(gameInfo.gameMode), finds);
        return true;
    }
    if (!isWon || !std::isfinite(timeTaken)) return false;
    // Whatever is not level mode counts as classic from here on, so a mode that should not share
    // classic's best has to return above.
    const auto best = gameInfo.gameMode == GameMode::LevelMode ? BestLevelTime(gameInfo.levelID) : BestClassicTime();
    if (best && *best <= timeTaken) return false;
    const std::string key = gameInfo.gameMode == GameMode::LevelMode ? StoreKeys::BestTime(gameInfo.levelID)
                                                                     : StoreKeys::BestTime(gameInfo.gameMode);
    // A negative time is stored as 0. With a best of 42.5, a game of 42.5 has already returned
    // false above, and one of 40 is stored here.
    store.SetFloat(key, std::max(0.0f, timeTaken));
    return true;
}

namespace {
std::optional<float> StoredFloat(const engine::Prefs& store, const std::string& key) {
    // NaN as the default marks a missing key, which leaves 0 free to be a real best time. A stored
    // infinity or NaN reads as no best too.
    const float v = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}
}  // namespace

std::optional<float> Config::BestLevelTime(int32_t levelID) const { return StoredFloat(Store(), StoreKeys::BestTime(levelID)); }

std::optional<float> Config::BestClassicTime() const {
    return StoredFloat(Store(), StoreKeys::BestTime(GameMode::ClassicMode));
}

std::optional<int32_t> Config::BestTimedFinds() const {
    const std::string key = StoreKeys::BestFinds(GameMode::TimedMode);
    // HasKey tells "no best yet" from a stored 0, so a first timed game without finds still sets a
    // best.
    if (!Store().HasKey(key)) return std::nullopt;
    return Store().GetInt(key, 0);
}

bool Config::FirstPlayHintSeen() const { return Store().GetInt(FIRST_PLAY_HINT_PREFS, 0) != 0; }
void Config::MarkFirstPlayHintSeen() { Store().SetInt(FIRST_PLAY_HINT_PREFS, 1); }

// The default of 1 shows the minimap until the player hides it; a stored value other than 1 reads
// as hidden.
bool Config::MinimapShown() const { return Store().GetInt(MINIMAP_PREFS, 1) == 1; }
void Config::SetMinimapShown(bool shown) { Store().SetInt(MINIMAP_PREFS, shown ? 1 : 0); }

float Config::GetAchievementPlayerValue(const std::string& achievementTitle, const std::string& conditionTitle) const {
    return Store().GetFloat(AchievementKey(achievementTitle, conditionTitle), 0.0f);
}

void Config::UpdateAchievementPlayerValue(const std::string& achievementTitle, const std::string& conditionTitle,
                                          float newValue) {
    Store().SetFloat(AchievementKey(achievementTitle, conditionTitle), newValue);
}

std::vector<std::string> Config::GetAchievementsWon() const {
    return SplitList(Store().GetString(WON_ACHIEVEMENTS_PREFS, ""));
}

// Appends without looking for the title; CheckAchievements skips those already on the list. A
// comma inside a title would split it in two when the list is read back.
void Config::AddAchievementToWinnedAchievements(const std::string& newAchievementWon) {
    const std::string old = Store().GetString(WON_ACHIEVEMENTS_PREFS, "");
    Store().SetString(WON_ACHIEVEMENTS_PREFS, old.empty() ? newAchievementWon : old + "," + newAchievementWon);
}

std::map<std::string, std::vector<std::string>> Config::GetAllAchievements() const {
    std::map<std::string, std::vector<std::string>> all;
    for (const char* key : {LEVEL_MODE_ACHIEVEMENTS_PREFS, CLASSIC_MODE_ACHIEVEMENTS_PREFS, GENERAL_ACHIEVEMENTS_PREFS})
        all[key] = SplitList(Store().GetString(key, ""));
    return all;
}

// gameMode is itself the store key of the mode's list. The general titles follow the mode's own,
// and a missing key adds no titles of its own.
std::vector<std::string> Config::GetModeAchievements(const std::string& gameMode) const {
    std::vector<std::string> list = SplitList(Store().GetString(gameMode, ""));
    for (std::string& title : SplitList(Store().GetString(GENERAL_ACHIEVEMENTS_PREFS, "")))
        list.push_back(std::move(title));
    return list;
}

// A missing or unreadable value yields the present moment, so the result can always be parsed. The
// store is not corrected here; the bad text stays until SetNextMoneyRewardAdDateTime replaces it.
std::string Config::GetMoneyRewardAdDateTime() const {
    const std::string key = Constants::MONEY_REWARD_AD_TITLE;
    if (!Store().HasKey(key)) return FormatDateTime(Now());
    const std::string stored = Store().GetString(key, "");
    if (ParseDateTime(stored)) return stored;
    // An empty optional differs from every string, so the first bad text is reported, and so is a
    // later one that differs from it.
    if (LastReportedBadDateTime() != stored) {
        LastReportedBadDateTime() = stored;
        engine::Engine::ResetAtEnd(&LastReportedBadDateTime(), [] { LastReportedBadDateTime().reset(); });
        engine::Log::Warning("Config: \"" + key + "\" holds " + engine::Log::Quote(stored) +
                             ", not a date-time; the coin gift is offered from now");
    }
    return FormatDateTime(Now());
}

void Config::SetNextMoneyRewardAdDateTime(const std::string& newDate) {
    Store().SetString(Constants::MONEY_REWARD_AD_TITLE, newDate);
}

// Although const, this deletes a saved game it cannot decode, so the same bad text is reported
// once and the next call finds no game. The reason goes to the caller when unreadable is given,
// and to the log otherwise.
std::optional<SavedGame> Config::GetGameInPlay(std::string* unreadable) const {
    const std::string key = SavedGame::GAME_IN_PLAY_PREFS;
    if (!Store().HasKey(key)) return std::nullopt;
    std::string why;
    if (std::optional<SavedGame> game = SavedGame::Decode(Store().GetString(key, ""), why)) return game;
    const std::string line = "\"" + key + "\" cannot be read (" + why + "); the saved game is discarded";
    if (unreadable) *unreadable = line;
    else engine::Log::Warning("Config: " + line);
    Store().DeleteKey(key);
    return std::nullopt;
}

void Config::SaveGameInPlay(const SavedGame& game) { Store().SetString(SavedGame::GAME_IN_PLAY_PREFS, game.Encode()); }

void Config::ClearGameInPlay() {
    if (Store().HasKey(SavedGame::GAME_IN_PLAY_PREFS)) Store().DeleteKey(SavedGame::GAME_IN_PLAY_PREFS);
}

bool Config::ResultSaved(const std::string& id) const {
    for (const std::string& saved : SplitList(Store().GetString(SAVED_RESULTS_PREFS, "")))
        if (saved == id) return true;
    return false;
}

void Config::MarkResultSaved(const std::string& id) {
    std::vector<std::string> ids = SplitList(Store().GetString(SAVED_RESULTS_PREFS, ""));
    // Empty entries are dropped first, so they neither use up places among the kept ids nor leave
    // stray commas.
    std::erase(ids, std::string());
    ids.push_back(id);
    // New ids join at the end, so the oldest are cut from the front. The size check keeps the
    // iterator arithmetic inside the vector. ResultSaved no longer knows an id that has been cut.
    if (ids.size() > SAVED_RESULTS_KEPT) ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(SAVED_RESULTS_KEPT));
    std::string text;
    for (const std::string& saved : ids) text += (text.empty() ? "" : ",") + saved;
    Store().SetString(SAVED_RESULTS_PREFS, text);
}

bool Config::HasGameInPlay() const { return Store().HasKey(SavedGame::GAME_IN_PLAY_PREFS); }

// Writes local time followed by its offset from UTC, so the text still names the same moment after
// the device changes its time zone. Fractions of a second are lost.
std::string Config::FormatDateTime(TimePoint when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    localtime_r(&t, &local);
    const long offset = local.tm_gmtoff / 60;  // minutes east of UTC
    // The sign is printed separately, since division and remainder of a negative number would both
    // be negative: -210 minutes become "-", 03 and 30, that is "-0330".
    const long absOffset = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %c%02ld%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', absOffset / 60, absOffset % 60);
    return text;
}

// Accepts the form FormatDateTime writes and the same form without an offset. Anything else gives
// nullopt, never an exception.
std::optional<Config::TimePoint> Config::ParseDateTime(const std::string& text) {
    using namespace std::chrono;
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The widths are fixed, so an hour written as "9" instead of "09" is refused. The chain stops
    // at the first part that does not fit.
    if (!ReadDigits(text, pos, 4, y) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, mo) ||
        !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, d) || !ReadChar(text, pos, ' ') ||
        !ReadDigits(text, pos, 2, h) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, mi) ||
        !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, s))
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // This refuses a 30 February, which mktime below would otherwise quietly turn into a day in
    // March.
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;

    if (pos == text.size()) {
        // No offset: local time as the device's time zone has it.
        std::tm local{};
        local.tm_year = y - 1900;
        local.tm_mon = mo - 1;
        local.tm_mday = d;
        local.tm_hour = h;
        local.tm_min = mi;
        local.tm_sec = s;
        // -1 lets the C library work out whether daylight saving time applies on that date; 0
        // would put summer times off by the daylight saving shift.
        local.tm_isdst = -1;
        const std::time_t t = std::mktime(&local);
        if (t == static_cast<std::time_t>(-1)) return std::nullopt;
        return OnClock(sys_seconds{seconds{t}});
    }

    int oh = 0, om = 0;
    if (!ReadChar(text, pos, ' ') || pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
    const bool west = text[pos++] == '-';
    // The offset must end the text, so trailing characters are refused.
    if (!ReadDigits(text, pos, 2, oh) || !ReadDigits(text, pos, 2, om) || pos != text.size() || oh > 23 || om > 59)
        return std::nullopt;
    const seconds offset = hours{oh} + minutes{om};
    // An eastern offset is subtracted and a western one added: 14:30:00 +0200 is 12:30:00 UTC, and
    // 14:30:00 -0200 is 16:30:00 UTC.
    const sys_seconds utc = sys_days{date} + hours{h} + minutes{mi} + seconds{s} - (west ? -offset : offset);
    return OnClock(utc);
}

Config::TimePoint Config::Now() {
    const auto& clock = ClockSource();
    return clock ? clock() : std::chrono::system_clock::now();
}

// Passing an empty function brings back the system clock, because Now tests for one. The clock is
// shared, so a change affects every later call of Now.
void Config::SetClock(std::function<TimePoint()> clock) {
    ClockSource() = std::move(clock);
    engine::Engine::ResetAtEnd(&ClockSource(), [] { ClockSource() = nullptr; });
}

// Without a precision, to_chars writes the shortest text that reads back as the same float, so
// 0.1f gives "0.1", with a point in every locale. It adds no terminating zero, so the length comes
// from result.ptr.
std::string Config::FloatText(float value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace com::tarnwick::varrow::config
