#pragma once
// Comma lists inside stored texts and data tables: every separator splits, pieces are not
// trimmed, empty pieces stay, and an empty text is one empty piece.
#include <string>
#include <string_view>
#include <vector>

namespace com::tarnwick::varrow::config {

std::vector<std::string> SplitList(std::string_view text, char separator = ',');

}  // namespace com::tarnwick::varrow::config
