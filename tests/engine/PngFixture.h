#pragma once
// PNG bytes for tests: a signature and an IHDR chunk with its checksum, the part a picture's
// header check reads (no pixel data follows).
#include <cstdint>
#include <string>

namespace varrow_test {

inline void PutBE32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The CRC-32 a PNG chunk carries over its type and data.
inline uint32_t PngCrc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The signature and IHDR of a w x h picture (8-bit RGBA unless told), its checksum spoilt on request.
inline std::string PngHeader(uint32_t w, uint32_t h, int depth = 8, int colorType = 6, bool goodCrc = true) {
    std::string ihdr = "IHDR";
    PutBE32(ihdr, w);
    PutBE32(ihdr, h);
    ihdr += {static_cast<char>(depth), static_cast<char>(colorType), 0, 0, 0};
    std::string out = "\x89PNG\r\n\x1a\n";
    PutBE32(out, 13);
    out += ihdr;
    PutBE32(out, PngCrc32(ihdr) ^ (goodCrc ? 0u : 1u));
    return out;
}

}  // namespace varrow_test
