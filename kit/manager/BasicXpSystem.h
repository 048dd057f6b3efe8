#pragma once
// Experience points with levels from a table of thresholds. Only the total is stored (under
// "xp"); the level and its two thresholds are derived from it at construction and kept up to
// date by AddXp. The table is the packaged resource "Level" (a list of floats, "ArrayOfFloat"),
// read once per engine at the first construction and shared by every counter: entry i is the total
// at which level i + 1 begins, ascending, the first entry 0.
//
// Levels are counted from 1. A total below the first entry (a table whose first entry is above
// 0, or a negative total) is level 0: PrevXP is -1 and NextXP the first entry, and AddXp reaches
// level 1 as it reaches any level. A missing, malformed or empty table is logged once and leaves
// every counter at level 0 with both thresholds -1; AddXp then does nothing. Main thread only.
#include <vector>

#include "engine/Event.h"

namespace com::tarnwick::plinth::manager {

// Raised with the new level after a level is gained.
using LevelUpdated = engine::Event<int>;
// Raised with the new total after experience is added.
using XPUpdated = engine::Event<float>;

class BasicXpSystem {
public:
    static constexpr const char* XP_PREFS = "xp";
    static constexpr const char* LEVEL_RESOURCE = "Level";

    // Loads the stored total (0 when absent), loads the table when this is the first counter of
    // the run, and derives the level. A derived counter's LoadXp override is not called from here.
    BasicXpSystem();
    virtual ~BasicXpSystem() = default;

    LevelUpdated levelUpdated;
    XPUpdated xpUpdated;

    virtual int Level() const { return level; }
    virtual float XP() const { return xp; }
    virtual float PrevXP() const { return prevXp; }  // threshold of the current level
    virtual float NextXP() const { return nextXp; }  // threshold of the next level; -1 at the last

    // Adds amount, stores the total and raises xpUpdated; then gains at most one level (raising
    // levelUpdated) when the total reaches the next threshold. Does nothing at all once the last
    // level is reached.
    virtual void AddXp(float amount);

    // The shared table (empty before the first construction).
    static const std::vector<float>& Levels() { return levels; }

protected:
    virtual void SetLevel(int value) { level = value; }
    virtual void SetXP(float value) { xp = value; }
    virtual void SetPrevXP(float value) { prevXp = value; }
    virtual void SetNextXP(float value) { nextXp = value; }
    virtual void SaveXp();
    // A stored total that is not a finite float (a damaged store) is logged and read as 0.
    virtual void LoadXp();

    static inline std::vector<float> levels;

private:
    static void LoadLevels();
    // PrevXP and NextXP of the current Level.
    void SetThresholds();

    static inline bool levelsLoaded = false;
    int level = 0;
    float xp = 0;
    float prevXp = -1;
    float nextXp = -1;
};

}  // namespace com::tarnwick::plinth::manager
