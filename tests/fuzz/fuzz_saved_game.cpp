// Fuzzes the saved game's text, the record a killed game leaves in the store: any bytes are
// refused with a one-line reason or read as a whole record, which writes out and reads back the
// same and keeps its counts inside the bounds the game relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/config/SavedGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using com::tarnwick::varrow::config::SavedGame;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto game = SavedGame::Decode(text, why);
    if (!game) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (game->gone.size() != static_cast<size_t>(game->fieldObjects)) std::abort();
    if (game->which < 0 || game->which >= static_cast<int32_t>(game->targets.Count())) std::abort();
    if (game->left < 1 || game->draws > SavedGame::MAX_DRAWS || !(game->zoom > 0)) std::abort();
    std::string again;
    const auto back = SavedGame::Decode(game->Encode(), again);
    if (!back || back->Encode() != game->Encode()) std::abort();
    return 0;
}
