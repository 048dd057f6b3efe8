#pragma once
// Writes a surface as a PNG file and says whether every byte reached the file: the picture is
// encoded in memory first, then written with each write, the flush and the close checked, so a
// full disk or a device that takes nothing (/dev/full) is an error, never a silent empty file.
#include <string>

struct SDL_Surface;

namespace engine {

class SdlPngWriter {
public:
    // "" when file holds the whole picture, else the reason ("No space left on device"). A
    // regular file left incomplete is removed.
    static std::string Write(SDL_Surface* surface, const std::string& file);
};

}  // namespace engine
