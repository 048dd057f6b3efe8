#pragma once
// OGG Vorbis bytes for tests: the game's own generated effect, and the ways a file goes bad.
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace varrow_test {

// A shipped effect (about 4 KB, a handful of pages).
inline std::string ShippedOgg(const std::string& name = "Button_18_Pack2") {
    std::ifstream in(std::string(VARROW_GENERATED_ASSETS_DIR) + "/sound/" + name + ".ogg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets the checksum of the page starting at `at` to match its bytes, as an encoder would, so an
// edit inside the page reads as what the file says rather than as damage.
inline void ResealPage(std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    size_t size = 27 + p[26];
    for (size_t s = 0; s < p[26]; ++s) size += p[27 + s];
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ ((i >= 22 && i < 26) ? 0 : p[i])) & 0xff];
    for (int i = 0; i < 4; ++i) bytes[at + 22 + static_cast<size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xff);
}

// The same file claiming zero channels in its (correctly sealed) identification header.
inline std::string ZeroChannelOgg() {
    std::string bytes = ShippedOgg();
    const size_t packet = 27 + static_cast<unsigned char>(bytes[26]);
    bytes[packet + 11] = 0;
    ResealPage(bytes, 0);
    return bytes;
}

// The file without its last page: cut exactly between two pages.
inline std::string WithoutLastPage(const std::string& bytes) { return bytes.substr(0, bytes.rfind("OggS")); }

}  // namespace varrow_test
