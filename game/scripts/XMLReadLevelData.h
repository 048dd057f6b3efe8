#pragma once
// A probe placed in a scene: when it starts it reads item 1 of the table "Levels" ("correctIDs"
// and "wrongIDs" as comma lists, "gameMode" as an integer) and drops the values. It only makes
// sure that the table loads; a missing or malformed table fails its start hook (logged by the
// engine).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"

class XMLReadLevelData : public engine::Component {
public:
    static constexpr const char* TABLE = "Levels";

protected:
    void Start() override;
    void Update() override {}
};
