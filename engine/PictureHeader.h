#pragma once
// The size of a PNG picture read from its header alone (signature and IHDR chunk, its CRC
// checked), so a picture can be refused before anything is decoded: a decoder asked for a
// 20000 x 20000 picture allocates gigabytes from a file of one megabyte.
#include <optional>
#include <string>

namespace engine {

class PictureHeader {
public:
    // Larger than any picture the game ships or any screen it runs on needs; a picture above
    // it on either side is refused.
    static constexpr int MAX_SIDE = 4096;
    // Eighty pictures each within MAX_SIDE still take gigabytes decoded. A picture first drawn
    // at d pixels on its longer side is kept at most KeptSide(d) pixels on it (scaled down on
    // load): room to zoom in, and never smaller than any picture the game ships.
    static constexpr int KEEP_SIDE = 512;
    static constexpr int DRAWN_HEADROOM = 4;
    static constexpr int KeptSide(int drawn) { return drawn * DRAWN_HEADROOM > KEEP_SIDE ? drawn * DRAWN_HEADROOM : KEEP_SIDE; }

    int width = 0;   // pixels
    int height = 0;

    // The header of file, or nullopt with the reason in problem ("not a PNG file", "cannot be
    // read", "20000 x 20000 pixels, more than 4096 on a side", ...).
    static std::optional<PictureHeader> Read(const std::string& file, std::string& problem);
};

}  // namespace engine
