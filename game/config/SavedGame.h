#pragma once
// The game in play, as one small text record in the preference store, so a game survives the
// app being killed. It holds what rebuilds the same field (the game's settings, whose digest must
// still match, and the random generator's seed, from which the field is generated again, checked
// against the digest of the field it built), which copies are gone, the targets, the clock, the
// coins spent, the wobble and the camera.
//
// The text is read as outside input: every field is checked, and anything unexpected (a damaged
// text, another format version, a count out of range) makes Decode fail with a reason, never
// throw. Its fields, their order and bounds are SavedGameSchema's: one line "varrow-game 1" and
// then one "name value" line a field, joined by ";".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/config/GameInfo.h"
#include "game/config/GameMode.h"
#include "game/config/IdCountMap.h"

namespace com::tarnwick::varrow::config {

struct SavedGame {
    static constexpr int FORMAT = 1;
    static constexpr const char* GAME_IN_PLAY_PREFS = "gameInPlay";
    static constexpr int64_t OFFER_SECONDS = 24 * 60 * 60;  // older records are not offered
    // Bounds that keep a damaged record from asking for absurd work.
    static constexpr uint64_t MAX_DRAWS = 20'000'000;  // about 0.1 s to skip
    static constexpr int MAX_OBJECTS = 100'000;

    GameMode mode = GameMode::LevelMode;
    int32_t level = 0;
    int64_t savedAt = 0;       // unix seconds of the write
    uint64_t inputs = 0;       // InputsDigest of the settings the game started with
    uint32_t seed = 0;         // the random generator was seeded with this just before the field
    uint64_t draws = 0;        // draws made since that seed when the record was written
    int32_t fieldObjects = 0;  // objects of the field in field order (see ObjectGenerator::Field)
    uint64_t fieldDigest = 0;  // FieldDigest of the field as built
    std::vector<bool> gone;    // per field object: found or deleted
    IdCountMap targets;        // the current target list (the batch in timed mode) with counts
    int32_t which = 0;         // index of the current target
    int32_t left = 0;          // copies of it still to find
    int32_t finds = 0;         // finds in this game so far
    std::vector<std::string> selected;  // every kind handed out as a target so far (timed)
    float clock = 0;           // the clock's value
    int32_t spent = 0;         // coins spent on power-ups in this game
    int32_t removed = 0;       // objects removed by the delete power-up
    std::string wobble;        // the kind that wobbles, "" when none
    float cameraX = 0, cameraY = 0, zoom = 1;

    std::string Encode() const;
    // The record in text, or nullopt with why set to one short reason.
    static std::optional<SavedGame> Decode(const std::string& text, std::string& why);

    // A digest of everything in the settings that shapes the field and the rules: mode, clock,
    // object count, field size, target counts, level targets, star times.
    static uint64_t InputsDigest(const GameInfo& info);
    // 64-bit FNV-1a, folded over successive pieces.
    static uint64_t Fnv(const std::string& bytes, uint64_t hash = 14695981039346656037ull);
    // Why the record cannot be continued on a field of fieldObjects copies with this digest and
    // these kinds (the field its seed gives under the current settings), or "" when it fits: the
    // one check of a record against a field, made before it is offered and again on the field.
    std::string Misfit(const GameInfo& settings, size_t fieldObjects, uint64_t fieldDigest,
                       const std::vector<std::string>& kinds) const;
    // "Level 3", "Classic", "Timed" are the popup's business; this is the log's: "level 3".
    std::string Describe() const;
};

}  // namespace com::tarnwick::varrow::config
