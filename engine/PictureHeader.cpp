/*
 * Reads the first 33 bytes of a file and returns the picture's size only if the signature, header
 * chunk, checksum, field values and size limit all pass. The checks run in that order and the
 * first to fail sets the reason in problem; on success problem is left untouched.
 */
#include "engine/PictureHeader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace engine {
namespace {

// Most significant byte first, whatever the machine's own order: 0, 0, 1, 0 gives 256.
uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t Crc32(const unsigned char* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction yields all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

bool ValidDepth(unsigned colorType, unsigned depth) {
    switch (colorType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;  // grey
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;                 // palette
        case 2: case 4: case 6: return depth == 8 || depth == 16;                            // RGB, grey+alpha, RGBA
        default: return false;
    }
}

}  // namespace

std::optional<PictureHeader> PictureHeader::Read(const std::string& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return std::nullopt;
    }
    // Signature (8), then the IHDR chunk: length (4), type (4), 13 bytes of data, CRC (4).
    unsigned char h[33] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // gcount tells how much a short file delivered: under 8 bytes cannot hold the signature, while
    // 8 to 32 bytes fail the next check instead.
    if (in.gcount() < 8 || !std::equal(SIGNATURE, SIGNATURE + 8, h)) {
        problem = "not a PNG file";
        return std::nullopt;
    }
    if (in.gcount() < static_cast<std::streamsize>(sizeof h) || BigEndian32(h + 8) != 13 ||
        !std::equal(h + 12, h + 16, reinterpret_cast<const unsigned char*>("IHDR"))) {
        problem = "a PNG file without its header chunk";
        return std::nullopt;
    }
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes, but not its length field.
    if (Crc32(h + 12, 17) != BigEndian32(h + 29)) {
        problem = "a PNG file whose header chunk is damaged (CRC mismatch)";
        return std::nullopt;
    }
    const uint32_t w = BigEndian32(h + 16), ht = BigEndian32(h + 20);
    if (w == 0 || ht == 0 || !ValidDepth(h[25], h[24]) || h[26] != 0 || h[27] != 0 || h[28] > 1) {
        problem = "a PNG file with an impossible header (" + std::to_string(w) + " x " + std::to_string(ht) + " pixels)";
        return std::nullopt;
    }
    // Compare while still unsigned: a width of 0xFFFFFFFF cast to int first would become -1 and
    // pass the limit.
    if (w > static_cast<uint32_t>(MAX_SIDE) || ht > static_cast<uint32_t>(MAX_SIDE)) {
        problem = std::to_string(w) + " x " + std::to_string(ht) + " pixels, more than " + std::to_string(MAX_SIDE) +
                  " on a side";
        return std::nullopt;
    }
    return PictureHeader{static_cast<int>(w), static_cast<int>(ht)};
}

}  // namespace engine
