#pragma once
// A finished game's result as the store keeps it: what the end of a game writes is made from
// these values (against the values stored at that moment), so a result that could not be
// written at once can be written later, in this run or the next, exactly once.
#include <cstdint>
#include <optional>
#include <string>

#include "game/config/GameMode.h"

namespace com::tarnwick::varrow::config {

struct GameResult {
    std::string id;            // unique to this finished game; a store marks the ids it holds
    GameMode mode = GameMode::LevelMode;
    int32_t level = 0;         // level mode's level id (0 otherwise)
    float timeRemaining = 0;   // the clock at the end (counted up in classic mode)
    float timeTaken = 0;       // seconds the game took
    int32_t stars = 0;         // level mode: stars of this game (0 when lost)
    int32_t finds = 0;         // correct objects found
    bool won = false;
    int32_t payout = 0;        // coins paid for the game
    bool powerUp = false;      // a power-up was used
    uint32_t seed = 0;         // the field's seed: which saved game in play this game was
    // A daily field's game: its date ("" for any other game), whether it may become the date's
    // record (decided when the game ended, by the clock then), and its misses.
    std::string daily;
    bool dailyRecord = false;
    int32_t misses = 0;

    // A fresh id (64 random bits as hex) from the system's random source, not the game's
    // seeded generator, so a seeded run draws the same fields.
    static std::string NewId();
    // One line without tabs or line breaks; Decode reads it back bit for bit. A daily game's
    // line is a second version ("r2", three more fields); every other game's is as before.
    std::string Encode() const;
    static std::optional<GameResult> Decode(const std::string& text, std::string& why);
    // "level 2 won, 350 coins", "a classic game, 5 finds, 120 coins", for log lines.
    std::string Describe() const;
};

}  // namespace com::tarnwick::varrow::config
