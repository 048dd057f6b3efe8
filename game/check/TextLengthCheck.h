#pragma once
// Checks that no text in a language file ("Language_*.xml" under the asset roots, the first
// root holding a file winning as in the game) is longer than the game shows
// (Language::MAX_TEXT_BYTES); the game cuts such a text, so the data is wrong. Files that do not
// parse are left to the data checker, which names them.
#include <string>
#include <vector>

namespace com::tarnwick::varrow::config {

class TextLengthCheck {
public:
    // One line per overlong text, "<file>: <key>: ..."; empty when every text fits.
    static std::vector<std::string> Check(const std::vector<std::string>& assetRoots);
};

}  // namespace com::tarnwick::varrow::config
