/*
 * Cuts a text at each separator in one forward pass, copying every piece into a string of its own.
 */
#include "game/config/TextList.h"

namespace com::tarnwick::varrow::config {

std::vector<std::string> SplitList(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        // After a trailing separator start equals the length, so "a," ends in an empty piece.
        start = at + 1;
    }
}

}  // namespace com::tarnwick::varrow::config
