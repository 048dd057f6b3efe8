#pragma once
// One game's summary line as `varrow` prints it at the end of a headless game:
//   game: mode=level level=1 result=won clock=118.7 finds=4 coins=350 stars=3
// with " saved=no" at the end when the result did not reach the store's file, " saved=later" when
// it is kept to be written at the next chance.
#include <optional>
#include <string>

namespace hardening {

struct PrintedGame {
    std::string mode;  // "level", "classic", "timed", "relaxed"
    int level = 0;
    bool won = false;
    float clock = 0;   // one decimal, as printed
    int finds = 0;
    int coins = 0;
    int stars = 0;
    bool saved = true;   // in the store's file when the line was printed
    bool later = false;  // kept to be written later (not in the file yet)

    // nullopt when line is not a summary line.
    static std::optional<PrintedGame> Parse(const std::string& line);
};

}  // namespace hardening
