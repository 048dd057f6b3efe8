#pragma once
// The part of the data check that needs the game's scenes: every target id of every level in
// "LevelData" must have an object template "Objects/<id>", or the field could never hold it.
#include <string>
#include <vector>

namespace app {

// Registers the scenes on a throwaway headless engine over assetRoots (searched in order) and
// returns one line per missing template, in the data checker's form:
// "LevelData.xml: level 3: id 'unicorn' has no object template Objects/unicorn". A table that
// cannot be read gives no lines here (the data checker reports it).
std::vector<std::string> CheckObjectTemplates(const std::vector<std::string>& assetRoots);

}  // namespace app
