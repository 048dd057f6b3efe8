#pragma once
// A probe placed in a scene: when it starts it reads item 1 of the table "Levels" (correctIDs
// and wrongIDs as comma lists, gameMode as an integer) and drops the values. It only makes
// sure that the table loads; a missing or malformed table fails its start hook (logged by the
// engine).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/config/LevelSchema.h"

class XMLReadLevelData : public engine::Component {
public:
    static constexpr const char* TABLE = "Levels";
    // The fields of its item 1 (the target list is named as in the level table).
    static constexpr const char* CORRECT_IDS = com::tarnwick::varrow::config::LevelSchema::CORRECT_IDS;
    static constexpr const char* WRONG_IDS = "wrongIDs";
    static constexpr const char* GAME_MODE = "gameMode";

protected:
    void Start() override;
    void Update() override {}
};
