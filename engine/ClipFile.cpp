/*
 * Finds out how long a WAV or OGG Vorbis sound plays, and whether it is sound, from its container
 * headers alone. FromBytes and Read wrap their input in a stream for FromStream, which looks at
 * the first 12 bytes and hands over to ReadWav, which seeks from chunk to chunk, or to ReadOgg,
 * which needs the whole file in memory to check the pages. A failure comes back as a ClipFile of
 * length 0 with a problem phrase.
 */
#include "engine/ClipFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <sstream>

namespace engine {
namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters: 44 AC
// 00 00 gives 0xAC44, which is 44100.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

ClipFile Problem(std::string what) { return ClipFile{0, std::move(what), false}; }

ClipFile TooManyChannels(int channels) {
    return Problem(std::to_string(channels) + " channels, more than the " + std::to_string(ClipFile::MAX_CHANNELS) + " any player takes");
}

ClipFile ReadWav(std::istream& in) {
    // Only the chunk headers are read: the length is the data chunk's declared size over the byte
    // rate, and a track's megabytes of samples are skipped over.
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    uint32_t byteRate = 0;
    uint32_t dataSize = 0;
    bool truncated = false;
    in.seekg(12);
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
        const uint32_t size = Le32(chunk + 4);
        // Chunks are padded to an even length that the size field leaves out: a size of 5 means 6
        // bytes to skip.
        std::streamoff skip = static_cast<std::streamoff>(size) + (size & 1);
        if (fileSize > 0 && in.tellg() + static_cast<std::streamoff>(size) > fileSize) truncated = true;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[12];
            if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) break;
            // Channels and sample rate: without either there is nothing a player could play.
            if (fmt[2] == 0 && fmt[3] == 0) return Problem("zero channels");
            if (const int channels = fmt[2] | (fmt[3] << 8); channels > ClipFile::MAX_CHANNELS) return TooManyChannels(channels);
            if (Le32(fmt + 4) == 0) return Problem("zero sample rate");
            byteRate = Le32(fmt + 8);
            // These 12 bytes are already read, so a 16-byte format chunk leaves 4 to skip.
            skip -= static_cast<std::streamoff>(sizeof fmt);
        }
        if (std::memcmp(chunk, "data", 4) == 0) dataSize = size;
        // A seek past the end either fails here or makes the next header read fail; both end the
        // walk with what was found so far.
        if (!in.seekg(skip, std::ios::cur)) break;
    }
    if (byteRate == 0) return Problem("not a WAV file (no format chunk)");
    // The rate is in bytes per second, so 176400 bytes at 88200 play for 2 s.
    ClipFile clip{static_cast<float>(dataSize) / static_cast<float>(byteRate), {}, false};
    clip.truncated = truncated;
    return clip;
}

// The Ogg page checksum: CRC-32, polynomial 0x04c11db7, no reflection, initial value 0, computed
// with the checksum field taken as zero.
const std::array<uint32_t, 256>& CrcTable() {
    // Built on first use and kept. Entry i is byte i pushed through eight shifts: for i = 1 the
    // bit reaches the top after seven, and the eighth leaves the polynomial itself, 0x04c11db7.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

uint32_t PageCrc(const unsigned char* page, size_t size) {
    const auto& table = CrcTable();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

// Walks the pages back to back. Each length is compared with the bytes left before anything behind
// it is read, so a cut file ends in a problem and not in a read past the buffer.
ClipFile ReadOgg(const unsigned char* data, size_t size) {
    constexpr size_t HEADER = 27;
    size_t at = 0;
    int pages = 0;
    uint32_t rate = 0;
    int64_t lastGranule = -1;
    bool ended = false;
    while (at < size) {
        if (ended) return Problem("data after the end of the OGG stream");
        if (size - at < HEADER) return Problem("cut short");
        const unsigned char* page = data + at;
        if (std::memcmp(page, "OggS", 4) != 0) return Problem("damaged (no OGG page at byte " + std::to_string(at) + ")");
        if (page[4] != 0) return Problem("unknown OGG version");
        const size_t segments = page[26];
        if (size - at < HEADER + segments) return Problem("cut short");
        size_t body = 0;
        // The segment table holds one length byte per segment and the body is their sum: 255 and
        // 45 make 300 bytes.
        for (size_t s = 0; s < segments; ++s) body += page[HEADER + s];
        const size_t pageSize = HEADER + segments + body;
        if (size - at < pageSize) return Problem("cut short");
        if (PageCrc(page, pageSize) != Le32(page + 22))
            return Problem("damaged (checksum of the OGG page at byte " + std::to_string(at) + ")");
        const unsigned char* packet = page + HEADER + segments;
        // Flag 0x02 marks the stream's first page. The 30-byte minimum also covers the fixed
        // offsets read below, up to the rate at bytes 12 to 15.
        if (pages == 0) {
            // The first page holds the Vorbis identification header alone.
            if (!(page[5] & 0x02) || body < 30 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0)
                return Problem("not OGG Vorbis audio");
            if (Le32(packet + 7) != 0) return Problem("unknown Vorbis version");
            if (packet[11] == 0) return Problem("zero channels");
            if (packet[11] > ClipFile::MAX_CHANNELS) return TooManyChannels(packet[11]);
            rate = Le32(packet + 12);
            if (rate == 0) return Problem("zero sample rate");
        }
        int64_t granule = 0;
        for (int b = 7; b >= 0; --b) granule = (granule << 8) | page[6 + b];
        // A page on which no packet ends carries -1 here, so the position from an earlier page is
        // kept.
        if (granule >= 0) lastGranule = granule;
        ended = (page[5] & 0x04) != 0;
        ++pages;
        at += pageSize;
    }
    // A stream without its end-of-stream page lost its tail (a cut exactly between pages).
    if (!ended) return Problem("cut short");
    if (lastGranule <= 0) return Problem("no audio in the OGG stream");
    // The position counts samples per channel: 441000 at 44100 Hz is 10 s. Divided as double,
    // because a float holds whole numbers exactly only up to 16777216, about 6 minutes at that
    // rate.
    return ClipFile{static_cast<float>(static_cast<double>(lastGranule) / rate), {}, false};
}

}  // namespace

ClipFile ClipFile::FromStream(std::istream& in) {
    char magic[12] = {};
    in.read(magic, sizeof magic);
    const auto got = static_cast<size_t>(in.gcount());
    if (got == 0) return Problem(in.bad() ? "cannot be read" : "empty");
    if (got == 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
        in.clear();
        return ReadWav(in);
    }
    // The first bytes are already consumed, so they start the buffer and no seek back is needed.
    // The last, short block makes read fail with gcount above 0; testing both keeps that tail.
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0) {
        // Every page is checked, so the whole file is read (a track is a few hundred KB).
        std::string bytes(magic, got);
        // In blocks: a character at a time costs tens of milliseconds a track in a browser.
        char block[16384];
        while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<size_t>(in.gcount()));
        if (in.bad()) return Problem("cannot be read");
        return ReadOgg(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    return Problem("not a WAV or OGG Vorbis file");
}

ClipFile ClipFile::FromBytes(const std::string& bytes) {
    std::istringstream in(bytes);
    return FromStream(in);
}

ClipFile ClipFile::Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Problem("cannot be read");
    return FromStream(in);
}

}  // namespace engine
