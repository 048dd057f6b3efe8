/*
 * Turns a saved game into one line of named fields and back, and tells whether a record still fits
 * the game this build would make. Encode and Decode walk the same list, SavedGameSchema's
 * Fields(), so names and order are set in one place. Decode judges only the text; Misfit compares
 * the values with the settings and with a generated field, so that field must be built before it
 * is called.
 */
#include "game/config/SavedGame.h"

#include <algorithm>
#include <sstream>

#include "engine/Log.h"
#include "game/config/SavedGameSchema.h"

namespace com::tarnwick::varrow::config {

using S = SavedGameSchema;

// The FNV-1a step: xor the byte, then multiply, with overflow wrapping. Passing an earlier result
// as hash carries on from it, so bytes hashed in pieces give the same value as in one go. The
// unsigned char keeps bytes above 127 the same where char is signed.
uint64_t SavedGame::Fnv(const std::string& bytes, uint64_t hash) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Hashes a text form of the settings, so a change to the separators, the order or the number
// format here changes the digest of unchanged settings.
uint64_t SavedGame::InputsDigest(const GameInfo& info) {
    std::ostringstream s;
    s << static_cast<int>(info.gameMode) << ' ' << S::FloatText(info.gameTime) << ' ' << info.howManyObjects << ' '
      << S::FloatText(info.width) << ' ' << S::FloatText(info.height) << ' ' << info.correctIdCount << ' ' << info.levelID;
    // Level mode's targets come from the level data; the other modes draw theirs at the start.
    if (info.gameMode == GameMode::LevelMode) {
        // The bars are written even when a list is absent, which keeps ids, counts and star times
        // from running into each other.
        s << " |";
        if (info.correctObjects)
            for (const auto& id : *info.correctObjects) s << ' ' << S::EscapeId(id);
        s << " |";
        if (info.correctObjectCounts)
            for (const auto& [id, n] : *info.correctObjectCounts) s << ' ' << S::EscapeId(id) << ':' << n;
    }
    s << " |";
    if (info.starTimes)
        for (int32_t t : *info.starTimes) s << ' ' << t;
    return Fnv(s.str());
}

std::string SavedGame::Misfit(const GameInfo& settings, size_t objects, uint64_t digest,
                              const std::vector<std::string>& kinds) const {
    // Comes first because the checks on kinds below mean something only for the same field.
    if (static_cast<size_t>(fieldObjects) != objects || fieldDigest != digest)
        return "describes another field than this build generates from its seed";
    auto onField = [&kinds](const std::string& id) { return std::find(kinds.begin(), kinds.end(), id) != kinds.end(); };
    for (const auto& [id, n] : targets)
        if (!onField(id)) return "has a target '" + id + "' that is not on the field";
    for (const auto& id : selected)
        if (!onField(id)) return "has a drawn kind '" + id + "' that is not on the field";
    // The map's equality includes order, so the same targets listed in another order are a misfit
    // too. Modes that draw their targets have nothing to compare.
    if (settings.gameMode == GameMode::LevelMode && (!settings.correctObjectCounts || !(*settings.correctObjectCounts == targets)))
        return "has other targets than the level";
    // which is a position in the targets' order and must lie within them, or at() throws. For a
    // target of 3 copies, 3 left passes and 4 is refused.
    if (left > targets.At(targets.Keys().at(static_cast<size_t>(which)))) return "has more copies left than its target has";
    return "";
}

std::string SavedGame::Describe() const {
    switch (mode) {
        case GameMode::LevelMode: return "level " + std::to_string(level);
        case GameMode::ClassicMode: return "classic";
        case GameMode::TimedMode: return "timed";
        case GameMode::RelaxedMode: return "relaxed";
    }
    return "?";
}

std::string SavedGame::Encode() const {
    std::string text = std::string(S::FORMAT_FIELD) + " " + std::to_string(FORMAT);
    // Decode splits at every semicolon, so a field's written value must not contain one.
    for (const S::Field& field : S::Fields()) text += std::string(";") + field.name + " " + field.write(*this);
    return text;
}

std::optional<SavedGame> SavedGame::Decode(const std::string& text, std::string& why) {
    // Checked before splitting, so an oversized text is not parsed at all; exactly 65536 bytes
    // still pass.
    if (text.size() > 64 * 1024) {
        why = "longer than any record (" + std::to_string(text.size()) + " bytes)";
        return std::nullopt;
    }
    std::vector<std::string> lines = S::Split(text, ';');
    // The format line first, so a record of another version says so instead of "damaged".
    if (lines.empty() || lines[0].rfind(std::string(S::FORMAT_FIELD) + " ", 0) != 0) {
        why = "not a saved game";
        return std::nullopt;
    }
    if (lines[0] != std::string(S::FORMAT_FIELD) + " " + std::to_string(FORMAT)) {
        why = "format " + engine::Log::Quote(lines[0].substr(12), 20) + ", this build reads " + std::to_string(FORMAT);
        return std::nullopt;
    }
    const std::vector<S::Field>& fields = S::Fields();
    // The extra one is the format line.
    if (lines.size() != fields.size() + 1) {
        why = std::to_string(lines.size()) + " fields instead of " + std::to_string(fields.size() + 1);
        return std::nullopt;
    }
    SavedGame g;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string name = fields[i].name;
        const std::string& line = lines[i + 1];
        // The length test makes line[name.size()] valid, and the space keeps a longer name with
        // the same beginning from matching. An empty value gets through here and is left to the
        // field's read.
        if (line.size() <= name.size() || line.compare(0, name.size(), name) != 0 || line[name.size()] != ' ') {
            // Counts from 1 with the format line as field 1, so the first listed field is reported
            // as field 2.
            why = "field " + std::to_string(i + 2) + " is not '" + name + " ...'";
            return std::nullopt;
        }
        const std::string value = line.substr(name.size() + 1);
        // Each read fills its part of g; at the first failure g is dropped, so no half-read game
        // is returned.
        if (!fields[i].read(value, g)) {
            why = "bad " + name + " " + engine::Log::Quote(value, 40);
            return std::nullopt;
        }
    }
    return g;
}

}  // namespace com::tarnwick::varrow::config
