/*
 * Reads a game's summary line into a PrintedGame, turning down any other line with nullopt.
 */
#include "tests/hardening/PrintedGame.h"

#include <cstdio>

namespace hardening {

std::optional<PrintedGame> PrintedGame::Parse(const std::string& line) {
    char mode[16] = {};
    char result[8] = {};
    PrintedGame g;
    // The widths leave room for the terminating zero: 15 characters in mode[16], 7 in result[8].
    const int n = std::sscanf(line.c_str(), "game: mode=%15s level=%d result=%7s clock=%f finds=%d coins=%d stars=%d",
                              mode, &g.level, result, &g.clock, &g.finds, &g.coins, &g.stars);
    // A line cut before its stars value converts fewer than seven.
    if (n != 7) return std::nullopt;
    g.mode = mode;
    g.won = std::string(result) == "won";
    g.later = line.find(" saved=later") != std::string::npos;
    g.saved = line.find(" saved=no") == std::string::npos && !g.later;
    if (!g.won && std::string(result) != "lost") return std::nullopt;
    return g;
}

}  // namespace hardening
