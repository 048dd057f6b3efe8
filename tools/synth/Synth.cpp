// Writes the game's sound effects and music as 16-bit mono WAV files.
//
//   varrow_synth <out dir>      writes <out dir>/<clip>.wav for every clip below
//
// Runs at build time; everything is computed from fixed seeds, so each build writes the same
// files. Effect clip names are the ones the game asks for; what each sounds like:
//   Button_18_Pack2  soft click          ordinary buttons, opening the return popup
//   Button_1_Pack2   coin jingle         the coin reward button
//   Button_12_Pack2  success chime       a correct find, opening the won popup
//   Button_9_Pack2   low "uh-oh" buzz    a miss, opening the lost popup
//   Button_5_Pack2   whoosh              the rotate power-up
//   Button_7_Pack2   pop                 the delete power-up
//   Button_20_Pack2  power-up sparkle    asking for extra time
//   Button_22_Pack2  light toggle tick   settings switches and choices
//   Locked           padlock rattle      a tap on a level that is still locked
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Effects.h"
#include "Music.h"
#include "Wave.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: varrow_synth <out dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "varrow_synth: cannot make folder '%s': %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::pair<const char*, std::function<synth::Wave()>>> effects = {
        {"Button_18_Pack2", synth::Click},        {"Button_1_Pack2", synth::CoinJingle},
        {"Button_12_Pack2", synth::SuccessChime}, {"Button_9_Pack2", synth::MissBuzz},
        {"Button_5_Pack2", synth::Whoosh},        {"Button_7_Pack2", synth::Pop},
        {"Button_20_Pack2", synth::Sparkle},      {"Button_22_Pack2", synth::Toggle},
        {"Locked", synth::LockRattle},
    };
    bool ok = true;
    for (const auto& [name, make] : effects) ok = make().Save(dir + "/" + name + ".wav") && ok;
    double musicSeconds = 0;
    for (const synth::Song& song : synth::Songs()) {
        synth::Wave track = synth::Compose(song);
        musicSeconds += track.Seconds();
        ok = track.Save(dir + "/" + song.name + ".wav") && ok;
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("varrow_synth: %zu effects and %.0f s of music in %s (%.2f s)\n", effects.size(),
                musicSeconds, dir.c_str(), took);
    return ok ? 0 : 1;
}
