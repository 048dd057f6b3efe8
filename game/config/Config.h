#pragma once
// The player's progress in the preference store: every finished game's result, the best stars
// and won state of each level, the achievement running values and won list, and the moment from
// which the menu's coin gift is offered again. Every operation reads and writes the store
// directly, so results always reflect the store.
//
// Stored keys (a level id in decimal; the per-level and per-mode ones are built by StoreKeys):
//   "version"                 int     schema version (1)
//   "LastLevel"               int     highest level id of any ended level game (read default 1)
//   "Level_<id>"              string  "<time left>;<best stars>" of the latest game of the level
//   "Stars_<id>"              string  best stars, "0".."3"
//   "Status_<id>"             string  "true" once won, "false" while played but never won
//   "Mode_ClassicMode", "Mode_TimedMode", "Mode_RelaxedMode"  string  "<copies found>;<clock at the end>"
//   "<title>_<criterion>_PlayerStatus"    float   achievement running value (default 0)
//   "playerWonAchievements"   string  won titles, comma-separated, in the order won
//   "levelModeAchievements", "classicModeAchievements", "generalAchievements"  string  lists
//   "MoneyRewardAdDateTime"   string  local date-time, "yyyy-MM-dd HH:mm:ss +hhmm"
//   "BestTime_<id>"           float   fewest seconds a win of the level took (the clock's use)
//   "BestTime_ClassicMode"    float   fewest seconds a won classic game took
//   "BestFinds_TimedMode"     int     most copies found in one timed game
//   "firstPlayHintSeen"       int     1 once the first game's hint has been shown
//   "minimap"                 int     1 (or absent) shows the field's minimap in play, 0 hides it
//   "gameInPlay"              string  the game in play (SavedGame's text); absent between games
//   "savedResults"            string  ids of the latest finished games' results in the store
//                                     (GameResult), comma-separated, newest last, at most 32
// Times in "Level_" and "Mode_" texts are the shortest decimal text that reads back as the same
// 32-bit float ("12.5", "0", "-1").
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/config/GameInfo.h"
#include "game/config/SavedGame.h"
#include "kit/config/BaseConfig.h"

namespace com::tarnwick::varrow::config {

class Config : public com::tarnwick::plinth::config::BaseConfig<Config> {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    int32_t VERSION_NAME() const override { return 1; }
    // The base steps, then lastLevel from "LastLevel" (1 when absent). The application manager
    // calls it when it is created.
    void LoadAllConfig() override;
    void SaveAllConfig() override {}

    // Records a finished game. Classic and timed mode write only "Mode_<mode name>" (starsEarned
    // and isWon unused). Level mode raises "LastLevel", keeps the best of the stored and the new
    // stars, writes "Level_", "Stars_", and "Status_" unless it already holds "true" (a won level
    // stays won). isWon is "true" or "false". A stored "Stars_" that is not a whole number is
    // logged (warning, naming the key and value) and counts as no stars, so the record is
    // repaired instead of the game's result being lost.
    void SaveLevelData(const GameInfo& gameInfo, float timeRemaining, int32_t starsEarned,
                       int32_t countOfObjectsFound, const std::string& isWon);
    // Keeps the player's bests after a finished game: a level's or a classic game's time taken
    // when won (fewer seconds is better), a timed game's finds (more is better). Returns whether
    // this game set a new best.
    bool SaveBest(const GameInfo& gameInfo, float timeTaken, int32_t finds, bool isWon);
    // The stored bests; nullopt when none is stored (or the stored value is no number).
    std::optional<float> BestLevelTime(int32_t levelID) const;
    std::optional<float> BestClassicTime() const;
    std::optional<int32_t> BestTimedFinds() const;

    // Whether the first game's hint has been shown; MarkFirstPlayHintSeen stores that it has.
    bool FirstPlayHintSeen() const;
    void MarkFirstPlayHintSeen();

    // The minimap setting: shown unless 0 is stored (absent reads as shown; like every switch,
    // any value but 1 counts as off once written).
    bool MinimapShown() const;
    void SetMinimapShown(bool shown);

    // Raises "LastLevel" (and lastLevel) to levelID when it is higher.
    void UpdateLastLevelData(int32_t levelID);

    // The running value of one criterion of one achievement; 0 when absent.
    float GetAchievementPlayerValue(const std::string& achievementTitle, const std::string& conditionTitle) const;
    void UpdateAchievementPlayerValue(const std::string& achievementTitle, const std::string& conditionTitle,
                                      float newValue);
    // "playerWonAchievements" split at every ","; nothing stored gives one empty title.
    std::vector<std::string> GetAchievementsWon() const;
    // Appends a title (no test for duplicates or commas).
    void AddAchievementToWinnedAchievements(const std::string& newAchievementWon);
    // The three stored lists by key, each split at every ",".
    std::map<std::string, std::vector<std::string>> GetAllAchievements() const;
    // The list stored under the key gameMode, followed by the "generalAchievements" list.
    std::vector<std::string> GetModeAchievements(const std::string& gameMode) const;

    // The stored date-time text; the present moment as text when nothing is stored. A stored
    // text that does not parse (another build's form, a hand-edited store) is logged once as a
    // warning and reads as the present moment too, so the coin gift is offered and the next gift
    // writes a good value.
    std::string GetMoneyRewardAdDateTime() const;
    void SetNextMoneyRewardAdDateTime(const std::string& newDate);

    // The date-time text form: local time to the second with the local UTC offset,
    // "2025-03-01 14:05:09 +0100". Parse also takes the form without offset (local time) and
    // returns nullopt for anything else; both are exact to the second.
    static std::string FormatDateTime(TimePoint when);
    static std::optional<TimePoint> ParseDateTime(const std::string& text);
    // The present moment by the game's clock (the system clock unless a test set another).
    static TimePoint Now();
    // Replaces the clock until the current engine ends; an empty function restores the system
    // clock. For tests.
    static void SetClock(std::function<TimePoint()> clock);

    // Shortest decimal text that reads back as the same float ("45.5", "60", "nan", "inf").
    static std::string FloatText(float value);

    // The game in play as last saved: nullopt when none is stored. A stored text that cannot be
    // read is deleted and reads as none, with one warning line naming the key and the reason, or,
    // when unreadable is given, with that line put there for the caller to say instead.
    std::optional<SavedGame> GetGameInPlay(std::string* unreadable = nullptr) const;
    // Replaces the record (one write).
    void SaveGameInPlay(const SavedGame& game);
    // Deletes the record: the game ended or was given up.
    void ClearGameInPlay();
    bool HasGameInPlay() const;

    // Whether the result with this id (GameResult::id) is in the store; MarkResultSaved records
    // it, in the same batch as the result, so a result written later is never counted twice.
    bool ResultSaved(const std::string& id) const;
    void MarkResultSaved(const std::string& id);

    // "LastLevel" as last loaded or written.
    int32_t lastLevel = 1;

    static constexpr const char* LAST_LEVEL_PREFS = "LastLevel";
    static constexpr const char* WON_ACHIEVEMENTS_PREFS = "playerWonAchievements";
    static constexpr const char* LEVEL_MODE_ACHIEVEMENTS_PREFS = "levelModeAchievements";
    static constexpr const char* CLASSIC_MODE_ACHIEVEMENTS_PREFS = "classicModeAchievements";
    static constexpr const char* GENERAL_ACHIEVEMENTS_PREFS = "generalAchievements";
    static constexpr const char* FIRST_PLAY_HINT_PREFS = "firstPlayHintSeen";
    static constexpr const char* MINIMAP_PREFS = "minimap";
    static constexpr const char* SAVED_RESULTS_PREFS = "savedResults";
    static constexpr size_t SAVED_RESULTS_KEPT = 32;

protected:
    void VersionChanged(int32_t storedVersion) override { BaseConfig::VersionChanged(storedVersion); }

private:
    friend class com::tarnwick::plinth::config::BaseConfig<Config>;
    Config() = default;
};

}  // namespace com::tarnwick::varrow::config
