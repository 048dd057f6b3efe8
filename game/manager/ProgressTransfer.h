#pragma once
// Carries a player's progress from one device to another: the store's progress written as a
// progress file (ProgressFile, the keys ProgressSchema names), and a file read back and joined
// into the store. The desktop's --export and --import, the settings popup's buttons and the web
// page all go through here, so a file written by one imports in the others.
//
// An import loses nothing the player had: per key the better of the file's and the device's
// value (ProgressSchema::Join: a level's better result, every achievement either side won, the
// larger coin balance; settings as in the file), written as one batch synced against a power
// loss, all of it or nothing. A file that does not read, or holds a key or value this version
// does not take, is refused before the store is touched.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Prefs.h"

namespace com::tarnwick::varrow::manager {

class ProgressTransfer {
public:
    using Entry = engine::Prefs::Entry;

    // What a file holds, as its preview names it.
    struct Summary {
        int32_t level = 1;         // "LastLevel": the highest level played to its end
        int64_t coins = 0;         // whole coins
        int32_t achievements = 0;  // titles won, each once
        size_t entries = 0;        // stored values in all
    };

    // The store's entries that travel, sorted by key. A value outside its row's bounds (a
    // damaged store) stays behind, with one warning line naming the key.
    static std::vector<Entry> Collect(const engine::Prefs& prefs);
    // Collect as a progress file's text (one line, no line break).
    static std::string Export(const engine::Prefs& prefs);

    // The entries of a progress file's text, each checked against ProgressSchema. false with why
    // set to one line ("is cut short: ...", "holds 'X', which this version of Varrow does not
    // know") when the text cannot be imported as it is.
    static bool Read(const std::string& text, std::vector<Entry>& entries, std::string& why);
    // What kind of fault a Read's why names, for a screen that says it in the player's language.
    enum class Fault { NotOurs, Cut, Altered, Newer };
    static Fault FaultOf(const std::string& why);
    static Summary Summarize(const std::vector<Entry>& entries);
    // "level 12, 3400 coins, 14 achievements (57 stored values)", for a command line.
    static std::string Describe(const Summary& summary);

    // The store as it is after joining entries into it: each key's joined value, or nothing for a
    // key whose device value stays. Nothing is written.
    static std::vector<Entry> Changes(const engine::Prefs& prefs, const std::vector<Entry>& entries);
    // Joins entries into the store in one batch synced against a power loss. "" when it is
    // stored (changed: the values written), else one line saying why nothing was.
    static std::string Apply(engine::Prefs& prefs, const std::vector<Entry>& entries, size_t* changed = nullptr);

    // The progress file's name in the data folder, where the settings' buttons write and read it.
    static constexpr const char* FILE_NAME = "varrow-progress.txt";

    // The text of a file of at most ProgressFile::MAX_TEXT bytes; false with why set otherwise.
    static bool ReadFile(const std::string& path, std::string& text, std::string& why);
    // Writes text and a line break to path through a file beside it renamed over it, so a reader
    // never finds half a file. false with why set on any failure (the old file stays).
    static bool WriteFile(const std::string& path, const std::string& text, std::string& why);
};

}  // namespace com::tarnwick::varrow::manager
