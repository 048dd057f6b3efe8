/*
 * Moves progress out of a store and back in. On the way out, Collect picks the entries that fit
 * the schema and Export encodes them as text. On the way in, Read decodes and checks a text,
 * Changes works out per key what the join would alter, and Apply writes just those changes in one
 * transaction. Read has to come before Changes and Apply, which check the device's values but take
 * the file's as they are. ReadFile and WriteFile only carry the text to and from disk.
 */
#include "game/manager/ProgressTransfer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/Log.h"
#include "game/config/Config.h"
#include "game/manager/ProgressFile.h"
#include "game/manager/ProgressSchema.h"
#include "kit/manager/BasicCoinSystem.h"
#include "kit/manager/BasicDailySystem.h"

namespace com::tarnwick::varrow::manager {

namespace {
using Entry = ProgressTransfer::Entry;
using Join = ProgressSchema::Join;

// Gives 0 for a text that does not parse, as from_chars leaves v alone on failure, and reports no
// error. Hence it is meant for texts that have passed ProgressSchema::Check.
double Number(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Splits at commas and drops empty pieces, so "A,,B," gives A and B.
std::vector<std::string> Titles(const std::string& list) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= list.size()) {
        // When no comma is left, find gives npos and min turns it into the list's size. For "A,B"
        // the commas are at 1 and then 3, from becomes 2 and then 4, and 4 > 3 ends the loop.
        const size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) out.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return out;
}

// The joined value of one key; device is nullptr when the device has no usable value.
std::string Joined(const ProgressSchema::Row& row, const Entry* device, const Entry& file) {
    if (!device) return file.text;
    const std::string& mine = device->text;
    const std::string& theirs = file.text;
    switch (row.join) {
        // A tie keeps the device's text here and in the other comparisons, so Changes finds
        // nothing to write for it.
        case Join::Larger: return Number(theirs) > Number(mine) ? theirs : mine;
        case Join::Smaller: return Number(theirs) < Number(mine) ? theirs : mine;
        // The sign is ignored for the comparison but kept in the result: -5 beats 3 and stays -5.
        case Join::Further: return std::fabs(Number(theirs)) > std::fabs(Number(mine)) ? theirs : mine;
        case Join::Won: return mine == "true" || theirs == "true" ? "true" : mine;
        case Join::LevelRecord: {
            const auto a = ProgressSchema::LevelRecord(mine);
            const auto b = ProgressSchema::LevelRecord(theirs);
            if (!a) return theirs;
            // The pairs are turned round so that stars are compared before time. A file's "10;3"
            // beats the device's "40;2", and with equal stars "55;2" beats "40;2".
            return b && std::make_pair(b->second, b->first) > std::make_pair(a->second, a->first) ? theirs : mine;
        }
        case Join::Titles: {
            std::vector<std::string> joined = Titles(mine);
            // Starting the set with the device's titles keeps their order and adds only new ones:
            // "A,B" joined with "B,C" gives "A,B,C". A title repeated within the file is also
            // added once.
            std::set<std::string> seen(joined.begin(), joined.end());
            for (std::string& title : Titles(theirs))
                if (seen.insert(title).second) joined.push_back(std::move(title));
            std::string out;
            for (const std::string& title : joined) out += (out.empty() ? "" : ",") + title;
            return out;
        }
        case Join::Later: {
            const auto a = BasicDailySystem::ParseDate(mine);
            const auto b = BasicDailySystem::ParseDate(theirs);
            if (!a) return theirs;
            return b && *b > *a ? theirs : mine;
        }
        case Join::File: return theirs;
        case Join::Device: return mine;
    }
    // The switch returns for each Join; this covers a value outside the enum and leaves the
    // device's value as it is.
    return mine;
}

// The reason comes from errno, so this suits C library calls; a failed rename in WriteFile brings
// its message in an error_code instead.
std::string FileProblem(const std::string& path, const char* what) {
    return "'" + path + "' cannot be " + what + ": " + std::strerror(errno);
}

}  // namespace

// Keeps the order prefs.All() gives and does no sorting, while Encode needs its entries sorted by
// key.
std::vector<Entry> ProgressTransfer::Collect(const engine::Prefs& prefs) {
    std::vector<Entry> out;
    for (Entry& entry : prefs.All()) {
        const ProgressSchema::Row* row = ProgressSchema::Find(entry.key);
        if (!row) continue;
        // One bad value is left out instead of exported, because Read refuses a whole file for a
        // single value that fails this same check.
        if (const std::string bad = ProgressSchema::Check(*row, entry); !bad.empty()) {
            engine::Log::Warning("ProgressTransfer: " + engine::Log::Quote(entry.key) + " " + bad + ": it is left out of the progress file");
            continue;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

std::string ProgressTransfer::Export(const engine::Prefs& prefs) { return ProgressFile::Encode(Collect(prefs)); }

// All or nothing: the first entry that fails the schema clears the list, so a caller cannot import
// the part that came before it.
bool ProgressTransfer::Read(const std::string& text, std::vector<Entry>& entries, std::string& why) {
    if (!ProgressFile::Decode(text, entries, why)) return false;
    for (const Entry& entry : entries) {
        const ProgressSchema::Row* row = ProgressSchema::Find(entry.key);
        if (!row) {
            // FaultOf recognises this line by its start, "holds ", and reports it as Newer.
            // Changing the wording here means changing it there.
            why = "holds " + engine::Log::Quote(entry.key) + ", which this version of Varrow does not know: update the game to import it";
            entries.clear();
            return false;
        }
        if (const std::string bad = ProgressSchema::Check(*row, entry); !bad.empty()) {
            why = "was altered: its " + engine::Log::Quote(entry.key) + " " + bad;
            entries.clear();
            return false;
        }
    }
    return true;
}

// Compares only the start of the line, and whatever matches nothing counts as Altered. It fits the
// lines Read sets; those of ReadFile begin with the path.
ProgressTransfer::Fault ProgressTransfer::FaultOf(const std::string& why) {
    // The starts ProgressFile::Decode and Read give their lines.
    if (why.rfind("is cut short", 0) == 0) return Fault::Cut;
    if (why.rfind("is from a newer version", 0) == 0 || why.rfind("holds ", 0) == 0) return Fault::Newer;
    if (why.rfind("is not a Varrow", 0) == 0) return Fault::NotOurs;
    return Fault::Altered;
}

// A key the file lacks leaves its default: level 1, no coins, no achievements. Coins lose their
// fraction, so 3400.75 shows as 3400.
ProgressTransfer::Summary ProgressTransfer::Summarize(const std::vector<Entry>& entries) {
    Summary s;
    s.entries = entries.size();
    for (const Entry& e : entries) {
        if (e.key == config::Config::LAST_LEVEL_PREFS) s.level = static_cast<int32_t>(Number(e.text));
        else if (e.key == plinth::manager::BasicCoinSystem::COIN_PREFS) s.coins = static_cast<int64_t>(Number(e.text));
        else if (e.key == config::Config::WON_ACHIEVEMENTS_PREFS) {
            const std::vector<std::string> titles = Titles(e.text);
            s.achievements = static_cast<int32_t>(std::set<std::string>(titles.begin(), titles.end()).size());
        }
    }
    return s;
}

std::string ProgressTransfer::Describe(const Summary& s) {
    return "level " + std::to_string(s.level) + ", " + std::to_string(s.coins) + " coins, " + std::to_string(s.achievements) +
           " achievements (" + std::to_string(s.entries) + " stored values)";
}

// Starts from the file's entries, so keys only the device has never appear. With 500 coins on the
// device and 300 in the file, the join gives the device's own text and the key is left out.
std::vector<Entry> ProgressTransfer::Changes(const engine::Prefs& prefs, const std::vector<Entry>& entries) {
    std::map<std::string, Entry> device;
    // Copying the key and moving the entry in one call works because a pair builds its first
    // member before its second.
    for (Entry& e : prefs.All()) device.emplace(e.key, std::move(e));
    std::vector<Entry> changes;
    for (const Entry& file : entries) {
        const ProgressSchema::Row* row = ProgressSchema::Find(file.key);
        if (!row) continue;
        const auto mine = device.find(file.key);
        // A device value of another type, or out of its bounds, is damage: the file's replaces it.
        const Entry* usable = mine != device.end() && ProgressSchema::Check(*row, mine->second).empty() ? &mine->second : nullptr;
        Entry joined{file.key, file.type, Joined(*row, usable, file)};
        // Skipped only when the device's value was usable; a damaged one is replaced whatever its
        // text.
        if (usable && joined.text == usable->text) continue;
        changes.push_back(std::move(joined));
    }
    return changes;
}

std::string ProgressTransfer::Apply(engine::Prefs& prefs, const std::vector<Entry>& entries, size_t* changed) {
    // Cleared first, so each early return below reports 0 values written.
    if (changed) *changed = 0;
    // A throwaway store takes the import as meant; any other that does not write to its file
    // (opened read only, a newer version's, in memory after a problem) would only pretend to.
    const bool throwaway = prefs.Path() == ":memory:" || prefs.Path().empty();
    if (!throwaway && !prefs.IsPersistent())
        return prefs.NewerVersion() ? "the store '" + prefs.Path() + "' is a newer version's, which this one never writes: nothing was imported"
                                    : "the store '" + prefs.Path() + "' takes no writes now (read only, or kept in memory: see above): nothing was imported";
    const std::vector<Entry> changes = Changes(prefs, entries);
    if (changes.empty()) return "";
    {
        // The inner braces end the batch before LastWriteFailed is asked; asked inside them, it
        // could not yet speak for the whole batch.
        engine::Prefs::Transaction batch(prefs, engine::Prefs::Durability::PowerLoss);
        for (const Entry& e : changes) {
            if (e.type == Entry::Type::Int) prefs.SetInt(e.key, static_cast<int>(Number(e.text)));
            else if (e.type == Entry::Type::Float) {
                float v = 0;
                // Parsed straight to float. Going through Number would round twice, to double and
                // then to float, and could land on a neighbouring value.
                std::from_chars(e.text.data(), e.text.data() + e.text.size(), v);
                prefs.SetFloat(e.key, v);
            } else prefs.SetString(e.key, e.text);
        }
    }
    // An unconfirmed commit is told apart from a refused one, because only after a refusal can the
    // player be told that nothing was written.
    if (prefs.LastWriteFailed())
        return prefs.LastCommitUncertain()
                   ? "the disk did not confirm the import's commit to '" + prefs.Path() + "' (see above): it may or may not be there"
                   : "the store '" + prefs.Path() + "' did not take the import (see above): nothing of it was written";
    if (changed) *changed = changes.size();
    return "";
}

bool ProgressTransfer::ReadFile(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    // Asked before opening, since some platforms let fopen open a folder and fail only at the
    // read. For a missing path this is false and fopen reports the error.
    if (std::filesystem::is_directory(path, ec)) {
        why = "'" + path + "' is a folder, not a progress file";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = FileProblem(path, "read");
        return false;
    }
    text.clear();
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
        // Tested after each block, so an endless or huge file costs at most MAX_TEXT plus one
        // 4096-byte buffer. A file of exactly MAX_TEXT bytes is accepted.
        if (text.size() > ProgressFile::MAX_TEXT) {
            std::fclose(f);
            why = "'" + path + "' is not a Varrow progress file: it is larger than " + std::to_string(ProgressFile::MAX_TEXT) + " bytes";
            return false;
        }
    }
    // fread returns 0 both at the end and on an error; ferror tells which, and has to be asked
    // while the stream is still open.
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) {
        why = FileProblem(path, "read");
        return false;
    }
    return true;
}

bool ProgressTransfer::WriteFile(const std::string& path, const std::string& text, std::string& why) {
    // Beside the target, so both names are in the same folder and the rename need not cross file
    // systems.
    const std::string temporary = path + ".writing";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        why = FileProblem(path, "written");
        return false;
    }
    const std::string line = text + "\n";
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // A full device takes the write into the buffer and refuses it at the close.
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, path, ec);
    if (!ok || ec) {
        why = ok ? "'" + path + "' cannot be written: " + ec.message() : FileProblem(path, "written");
        // This reuses ec, so why has to be built before it.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace com::tarnwick::varrow::manager
