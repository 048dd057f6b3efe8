#include "game/config/SavedGame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/Log.h"

namespace com::tarnwick::varrow::config {

namespace {

bool PlainIdByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

std::string EscapeId(const std::string& id) {
    std::string out;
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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> UnescapeId(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (PlainIdByte(c)) {
            out += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::string FloatText(float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Hex64(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

template <typename T>
bool ParseInt(const std::string& text, T& out) {
    if (text.empty()) return false;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

bool ParseHex64(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 16) return false;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return ec == std::errc() && p == text.data() + text.size();
}

bool ParseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

std::vector<std::string> Split(const std::string& text, char sep) {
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

// The record's lines, in order, as name and value.
constexpr const char* FIELDS[] = {"varrow-game", "mode", "level", "saved", "inputs", "seed", "draws",
                                   "field", "gone", "targets", "which", "left", "finds", "selected",
                                   "clock", "spent", "removed", "wobble", "camera"};

}  // namespace

uint64_t SavedGame::Fnv(const std::string& bytes, uint64_t hash) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t SavedGame::InputsDigest(const GameInfo& info) {
    std::ostringstream s;
    s << static_cast<int>(info.gameMode) << ' ' << FloatText(info.gameTime) << ' ' << info.howManyObjects << ' '
      << FloatText(info.width) << ' ' << FloatText(info.height) << ' ' << info.correctIdCount << ' ' << info.levelID;
    // Level mode's targets come from the level data; the other modes draw theirs at the start.
    if (info.gameMode == GameMode::LevelMode) {
        s << " |";
        if (info.correctObjects)
            for (const auto& id : *info.correctObjects) s << ' ' << EscapeId(id);
        s << " |";
        if (info.correctObjectCounts)
            for (const auto& [id, n] : *info.correctObjectCounts) s << ' ' << EscapeId(id) << ':' << n;
    }
    s << " |";
    if (info.starTimes)
        for (int32_t t : *info.starTimes) s << ' ' << t;
    return Fnv(s.str());
}

std::string SavedGame::Misfit(const GameInfo& settings, size_t objects, uint64_t digest,
                              const std::vector<std::string>& kinds) const {
    if (static_cast<size_t>(fieldObjects) != objects || fieldDigest != digest)
        return "describes another field than this build generates from its seed";
    auto onField = [&kinds](const std::string& id) { return std::find(kinds.begin(), kinds.end(), id) != kinds.end(); };
    for (const auto& [id, n] : targets)
        if (!onField(id)) return "has a target '" + id + "' that is not on the field";
    for (const auto& id : selected)
        if (!onField(id)) return "has a drawn kind '" + id + "' that is not on the field";
    if (settings.gameMode == GameMode::LevelMode && (!settings.correctObjectCounts || !(*settings.correctObjectCounts == targets)))
        return "has other targets than the level";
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
    std::string goneHex;
    for (size_t i = 0; i < gone.size(); i += 4) {
        int nibble = 0;
        for (size_t b = 0; b < 4 && i + b < gone.size(); ++b)
            if (gone[i + b]) nibble |= 1 << b;
        goneHex += "0123456789abcdef"[nibble];
    }
    std::string targetText;
    for (const auto& [id, n] : targets) targetText += (targetText.empty() ? "" : ",") + EscapeId(id) + ":" + std::to_string(n);
    std::string selectedText;
    for (const auto& id : selected) selectedText += (selectedText.empty() ? "" : ",") + EscapeId(id);

    std::ostringstream s;
    s << "varrow-game " << FORMAT << ';'
      << "mode " << static_cast<int>(mode) << ';'
      << "level " << level << ';'
      << "saved " << savedAt << ';'
      << "inputs " << Hex64(inputs) << ';'
      << "seed " << seed << ';'
      << "draws " << draws << ';'
      << "field " << fieldObjects << ' ' << Hex64(fieldDigest) << ';'
      << "gone " << (goneHex.empty() ? "-" : goneHex) << ';'
      << "targets " << targetText << ';'
      << "which " << which << ';'
      << "left " << left << ';'
      << "finds " << finds << ';'
      << "selected " << (selectedText.empty() ? "-" : selectedText) << ';'
      << "clock " << FloatText(clock) << ';'
      << "spent " << spent << ';'
      << "removed " << removed << ';'
      << "wobble " << (wobble.empty() ? "-" : EscapeId(wobble)) << ';'
      << "camera " << FloatText(cameraX) << ' ' << FloatText(cameraY) << ' ' << FloatText(zoom);
    return s.str();
}

std::optional<SavedGame> SavedGame::Decode(const std::string& text, std::string& why) {
    if (text.size() > 64 * 1024) {
        why = "longer than any record (" + std::to_string(text.size()) + " bytes)";
        return std::nullopt;
    }
    std::vector<std::string> lines = Split(text, ';');
    // The format line first, so a record of another version says so instead of "damaged".
    if (lines.empty() || lines[0].rfind("varrow-game ", 0) != 0) {
        why = "not a saved game";
        return std::nullopt;
    }
    if (lines[0] != "varrow-game " + std::to_string(FORMAT)) {
        why = "format " + engine::Log::Quote(lines[0].substr(12), 20) + ", this build reads " + std::to_string(FORMAT);
        return std::nullopt;
    }
    constexpr size_t COUNT = sizeof FIELDS / sizeof FIELDS[0];
    if (lines.size() != COUNT) {
        why = std::to_string(lines.size()) + " fields instead of " + std::to_string(COUNT);
        return std::nullopt;
    }
    std::vector<std::string> values;
    for (size_t i = 0; i < COUNT; ++i) {
        const std::string name = FIELDS[i];
        if (lines[i].size() <= name.size() || lines[i].compare(0, name.size(), name) != 0 || lines[i][name.size()] != ' ') {
            why = "field " + std::to_string(i + 1) + " is not '" + name + " ...'";
            return std::nullopt;
        }
        values.push_back(lines[i].substr(name.size() + 1));
    }
    auto bad = [&why](const std::string& name, const std::string& value) {
        why = "bad " + name + " " + engine::Log::Quote(value, 40);
        return std::nullopt;
    };

    SavedGame g;
    int mode = -1;
    if (!ParseInt(values[1], mode) || !IsGameMode(mode)) return bad("mode", values[1]);
    g.mode = static_cast<GameMode>(mode);
    if (!ParseInt(values[2], g.level) || g.level < 0) return bad("level", values[2]);
    if (!ParseInt(values[3], g.savedAt)) return bad("saved", values[3]);
    if (!ParseHex64(values[4], g.inputs)) return bad("inputs", values[4]);
    if (!ParseInt(values[5], g.seed)) return bad("seed", values[5]);
    if (!ParseInt(values[6], g.draws) || g.draws > MAX_DRAWS) return bad("draws", values[6]);

    const auto field = Split(values[7], ' ');
    if (field.size() != 2 || !ParseInt(field[0], g.fieldObjects) || g.fieldObjects < 0 || g.fieldObjects > MAX_OBJECTS ||
        !ParseHex64(field[1], g.fieldDigest))
        return bad("field", values[7]);

    const std::string& goneHex = values[8];
    g.gone.assign(static_cast<size_t>(g.fieldObjects), false);
    if (goneHex != "-") {
        if (goneHex.size() != (static_cast<size_t>(g.fieldObjects) + 3) / 4) return bad("gone", goneHex);
        for (size_t i = 0; i < goneHex.size(); ++i) {
            const int nibble = HexDigit(goneHex[i]);
            if (nibble < 0) return bad("gone", goneHex);
            for (size_t b = 0; b < 4; ++b) {
                const size_t at = i * 4 + b;
                if (!(nibble & (1 << b))) continue;
                if (at >= g.gone.size()) return bad("gone", goneHex);
                g.gone[at] = true;
            }
        }
    } else if (g.fieldObjects != 0) {
        return bad("gone", goneHex);
    }

    for (const std::string& entry : Split(values[9], ',')) {
        const size_t colon = entry.rfind(':');
        int32_t n = 0;
        if (colon == std::string::npos || !ParseInt(entry.substr(colon + 1), n) || n < 0 || n > MAX_OBJECTS)
            return bad("targets", values[9]);
        const auto id = UnescapeId(entry.substr(0, colon));
        if (!id || g.targets.Contains(*id)) return bad("targets", values[9]);
        g.targets.Add(*id, n);
    }
    if (g.targets.Empty()) return bad("targets", values[9]);
    if (!ParseInt(values[10], g.which) || g.which < 0 || g.which >= static_cast<int32_t>(g.targets.Count()))
        return bad("which", values[10]);
    if (!ParseInt(values[11], g.left) || g.left < 1 || g.left > MAX_OBJECTS) return bad("left", values[11]);
    if (!ParseInt(values[12], g.finds) || g.finds < 0 || g.finds > MAX_OBJECTS) return bad("finds", values[12]);
    if (values[13] != "-")
        for (const std::string& entry : Split(values[13], ',')) {
            const auto id = UnescapeId(entry);
            if (!id) return bad("selected", values[13]);
            g.selected.push_back(*id);
        }
    if (!ParseFloat(values[14], g.clock)) return bad("clock", values[14]);
    if (!ParseInt(values[15], g.spent) || g.spent < 0) return bad("spent", values[15]);
    if (!ParseInt(values[16], g.removed) || g.removed < 0 || g.removed > MAX_OBJECTS) return bad("removed", values[16]);
    if (values[17] != "-") {
        const auto id = UnescapeId(values[17]);
        if (!id) return bad("wobble", values[17]);
        g.wobble = *id;
    }
    const auto camera = Split(values[18], ' ');
    if (camera.size() != 3 || !ParseFloat(camera[0], g.cameraX) || !ParseFloat(camera[1], g.cameraY) ||
        !ParseFloat(camera[2], g.zoom) || !(g.zoom > 0))
        return bad("camera", values[18]);
    return g;
}

}  // namespace com::tarnwick::varrow::config
