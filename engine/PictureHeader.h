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

    int width = 0;   // pixels
    int height = 0;

    // The header of file, or nullopt with the reason in problem ("not a PNG file", "cannot be
    // read", "20000 x 20000 pixels, more than 4096 on a side", ...).
    static std::optional<PictureHeader> Read(const std::string& file, std::string& problem);
};

}  // namespace engine
