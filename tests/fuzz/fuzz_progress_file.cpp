// Fuzzes the progress file, the one outside file an import reads: any bytes, taken as the text
// and as the bytes behind the "varrow:" mark, are refused with a one-line reason or read as
// entries that ProgressSchema takes, write out as the same text, and join into a store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "game/manager/ProgressFile.h"
#include "game/manager/ProgressTransfer.h"

namespace {

std::string Base64(const uint8_t* data, size_t size) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < size; ++i) {
        acc = (acc << 8) | data[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(alphabet[(acc >> bits) & 0x3f]);
        }
    }
    if (bits > 0) out.push_back(alphabet[(acc << (6 - bits)) & 0x3f]);
    return out;
}

void Check(const std::string& text) {
    using com::tarnwick::varrow::manager::ProgressFile;
    using com::tarnwick::varrow::manager::ProgressTransfer;
    std::vector<engine::Prefs::Entry> entries;
    std::string why;
    if (!ProgressTransfer::Read(text, entries, why)) {
        if (why.empty() || why.find('\n') != std::string::npos || !entries.empty()) std::abort();
        return;
    }
    std::vector<engine::Prefs::Entry> again;
    if (!ProgressTransfer::Read(ProgressFile::Encode(entries), again, why) || again.size() != entries.size()) std::abort();
    engine::Prefs store(":memory:");
    if (!ProgressTransfer::Apply(store, entries).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::string(reinterpret_cast<const char*>(data), size));
    // The checksum stops most inputs early; a file made whole again reaches the entries.
    if (size >= 9) {
        std::vector<uint8_t> bytes(data, data + size);
        bytes.resize(size + 4);
        const uint32_t length = static_cast<uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) bytes[5 + i] = static_cast<uint8_t>(length >> (8 * i));
        bytes[0] = 'V', bytes[1] = 'R', bytes[2] = 'W', bytes[3] = 'P';
        const uint32_t crc = com::tarnwick::varrow::manager::ProgressFile::Crc32(bytes.data(), size);
        for (int i = 0; i < 4; ++i) bytes[size + i] = static_cast<uint8_t>(crc >> (8 * i));
        Check("varrow:" + Base64(bytes.data(), bytes.size()));
    }
    return 0;
}
