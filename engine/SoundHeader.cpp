/*
 * Works out a sound file's channel count, sample rate and, for WAV, its duration without decoding
 * any samples. Read looks at the first 12 bytes to choose between ReadWav and ReadOgg, and both
 * pass what they find through Plausible before returning it. A refusal travels back as nullopt
 * plus a short phrase in problem, which stays untouched on success. Both readers seek for
 * themselves and count on Read having cleared the stream's state first.
 */
#include "engine/SoundHeader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

constexpr int kMaxChannels = 8;
constexpr uint32_t kMaxSampleRate = 768000;

// Built byte by byte, so the host's byte order does not matter: 44 AC 00 00 gives 0xAC44, which is
// 44100. Each byte is widened to unsigned before its shift, as a shift by 24 could overflow a
// signed int.
uint32_t LittleEndian32(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t LittleEndian16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Plausible(uint32_t channels, uint32_t rate, std::string& problem) {
    if (channels == 0 || channels > kMaxChannels) {
        problem = std::to_string(channels) + " channels";
        return false;
    }
    if (rate == 0 || rate > kMaxSampleRate) {
        problem = "a sample rate of " + std::to_string(rate);
        return false;
    }
    return true;
}

std::optional<SoundHeader> ReadWav(std::ifstream& in, uint64_t fileSize, std::string& problem) {
    SoundHeader h;
    bool haveFormat = false, haveData = false;
    uint32_t byteRate = 0, dataSize = 0;
    // Chunks start after the 12 bytes that Read has already matched.
    uint64_t at = 12;
    unsigned char chunk[8];
    while (at + 8 <= fileSize && in.seekg(static_cast<std::streamoff>(at)) && in.read(reinterpret_cast<char*>(chunk), 8)) {
        const uint32_t size = LittleEndian32(chunk + 4);
        const std::string id(reinterpret_cast<const char*>(chunk), 4);
        // The sum is 64-bit, so a size close to 4 GiB cannot wrap round and slip past the check.
        if (at + 8 + size > fileSize) {
            problem = "chunk '" + id + "' claims " + std::to_string(size) + " bytes, past the end of the file";
            return std::nullopt;
        }
        if (id == "fmt ") {
            unsigned char fmt[16];
            // A longer chunk is accepted; the fields used here all lie in its first 16 bytes.
            if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) {
                problem = "a 'fmt ' chunk of " + std::to_string(size) + " bytes";
                return std::nullopt;
            }
            const uint16_t format = LittleEndian16(fmt), bits = LittleEndian16(fmt + 14);
            if (format != 1 && format != 3 && format != 0xFFFE) {
                problem = "sample format " + std::to_string(format) + " (not PCM)";
                return std::nullopt;
            }
            if (!Plausible(LittleEndian16(fmt + 2), LittleEndian32(fmt + 4), problem)) return std::nullopt;
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
                problem = std::to_string(bits) + " bits per sample";
                return std::nullopt;
            }
            h.channels = LittleEndian16(fmt + 2);
            h.sampleRate = static_cast<int>(LittleEndian32(fmt + 4));
            byteRate = LittleEndian32(fmt + 8);
            // 44100 Hz with 2 channels of 16 bits must state 176400. The match also keeps the
            // division below from zero, since the smallest format accepted gives 1.
            if (byteRate != static_cast<uint32_t>(h.sampleRate) * static_cast<uint32_t>(h.channels) * bits / 8) {
                problem = "a byte rate of " + std::to_string(byteRate) + " that does not match its format";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (id == "data") {
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length that size leaves out: a size of 5 moves on by 8 + 5
        // + 1 = 14.
        at += 8 + uint64_t{size} + (size & 1);
    }
    // Tested only after the walk, so the two chunks may come in either order.
    if (!haveFormat || !haveData) {
        problem = haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk";
        return std::nullopt;
    }
    h.length = static_cast<float>(dataSize) / static_cast<float>(byteRate);
    return h;
}

std::optional<SoundHeader> ReadOgg(std::ifstream& in, std::string& problem) {
    // The first page holds the identification packet alone: 27 bytes of page header, the
    // segment table, then "\x01vorbis", version, channels, rate.
    unsigned char page[27];
    if (!in.seekg(0) || !in.read(reinterpret_cast<char*>(page), sizeof page) || page[4] != 0) {
        problem = "an Ogg file without a first page";
        return std::nullopt;
    }
    // Byte 26 counts the one-byte entries of the segment table; skipping that many lands on the
    // packet.
    if (!in.seekg(page[26], std::ios::cur)) {
        problem = "an Ogg file cut inside its first page";
        return std::nullopt;
    }
    unsigned char id[16];
    if (!in.read(reinterpret_cast<char*>(id), sizeof id) || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) {
        problem = "an Ogg file without a Vorbis identification header";
        return std::nullopt;
    }
    // In the packet, the channel count follows the type byte, the name and a four-byte version,
    // hence offset 11.
    if (!Plausible(id[11], LittleEndian32(id + 12), problem)) return std::nullopt;
    SoundHeader h;
    h.channels = id[11];
    h.sampleRate = static_cast<int>(LittleEndian32(id + 12));
    return h;
}

}  // namespace

std::optional<SoundHeader> SoundHeader::Read(const std::string& file, std::string& problem) {
    std::error_code ec;
    const uint64_t fileSize = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        problem = "cannot be read";
        return std::nullopt;
    }
    unsigned char magic[12] = {};
    in.read(reinterpret_cast<char*>(magic), sizeof magic);
    const std::streamsize got = in.gcount();
    // A file shorter than 12 bytes leaves the stream failed, and ReadOgg's seek would then fail
    // too.
    in.clear();
    if (got >= 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0)
        return ReadWav(in, fileSize, problem);
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0) return ReadOgg(in, problem);
    problem = "not a WAV or Ogg Vorbis file";
    return std::nullopt;
}

}  // namespace engine
