// Pictures and sounds are judged by their headers before anything is decoded: a PNG's signature
// and IHDR chunk (with its CRC and a size limit), a WAV's chunk layout and format, an Ogg
// Vorbis identification header.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/PictureHeader.h"
#include "engine/SoundHeader.h"

namespace {

namespace fs = std::filesystem;
using engine::PictureHeader;
using engine::SoundHeader;

void PutBE32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutLE32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutLE16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG signature and IHDR chunk (no pixel data: only the header is read).
std::string Png(uint32_t w, uint32_t h, int depth = 8, int colorType = 6, bool goodCrc = true) {
    std::string ihdr = "IHDR";
    PutBE32(ihdr, w);
    PutBE32(ihdr, h);
    ihdr += {static_cast<char>(depth), static_cast<char>(colorType), 0, 0, 0};
    std::string out = "\x89PNG\r\n\x1a\n";
    PutBE32(out, 13);
    out += ihdr;
    PutBE32(out, Crc32(ihdr) ^ (goodCrc ? 0u : 1u));
    return out;
}

std::string Wav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t claimedData = 0, size_t dataBytes = 64) {
    std::string fmt;
    PutLE16(fmt, 1);
    PutLE16(fmt, channels);
    PutLE32(fmt, rate);
    PutLE32(fmt, rate * channels * bits / 8);
    PutLE16(fmt, static_cast<uint16_t>(channels * bits / 8));
    PutLE16(fmt, bits);
    std::string body = "WAVEfmt ";
    PutLE32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt + "data";
    PutLE32(body, claimedData ? claimedData : static_cast<uint32_t>(dataBytes));
    body += std::string(dataBytes, '\0');
    std::string out = "RIFF";
    PutLE32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

std::string Ogg(uint8_t channels, uint32_t rate) {
    std::string page = "OggS";
    page += std::string(22, '\0');  // version 0, flags, granule, serial, sequence, CRC
    page += '\x01';                  // one segment
    page += '\x1e';                  // of 30 bytes
    std::string id = "\x01vorbis";
    PutLE32(id, 0);
    id += static_cast<char>(channels);
    PutLE32(id, rate);
    id += std::string(30 - id.size(), '\0');
    return page + id;
}

class MediaHeaderTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        const fs::path file = dir / ("f" + std::to_string(++n));
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir = fs::temp_directory_path() / ("varrow-media-header-" + std::to_string(::getpid()));
    int n = 0;
};

TEST_F(MediaHeaderTest, PicturesAreJudgedByTheirHeader) {
    struct Case {
        std::string name, bytes, problem;  // problem: "" when the header is good
    };
    const std::vector<Case> cases = {
        {"rgba", Png(64, 32), ""},
        {"at the limit", Png(4096, 4096), ""},
        {"palette", Png(10, 10, 4, 3), ""},
        {"too wide", Png(4097, 10), "4097 x 10 pixels, more than 4096 on a side"},
        {"huge", Png(20000, 20000), "20000 x 20000 pixels, more than 4096 on a side"},
        {"zero size", Png(0, 10), "impossible header"},
        {"bad depth", Png(10, 10, 7, 6), "impossible header"},
        {"bad colour type", Png(10, 10, 8, 5), "impossible header"},
        {"bad crc", Png(10, 10, 8, 6, false), "CRC mismatch"},
        {"cut", Png(10, 10).substr(0, 20), "without its header chunk"},
        {"text", "hello, I am not a picture\n", "not a PNG file"},
        {"empty", "", "not a PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        const auto header = PictureHeader::Read(Write(c.bytes), problem);
        if (c.problem.empty()) {
            ASSERT_TRUE(header) << problem;
        } else {
            EXPECT_FALSE(header);
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    std::string problem;
    const auto header = PictureHeader::Read(Write(Png(64, 32)), problem);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 64);
    EXPECT_EQ(header->height, 32);
    EXPECT_FALSE(PictureHeader::Read((dir / "absent.png").string(), problem));
    EXPECT_EQ(problem, "cannot be read");
}

TEST_F(MediaHeaderTest, SoundsAreJudgedByTheirHeaders) {
    struct Case {
        std::string name, bytes, problem;
    };
    const std::vector<Case> cases = {
        {"mono wav", Wav(1, 44100, 16), ""},
        {"stereo wav", Wav(2, 22050, 8), ""},
        {"ogg", Ogg(2, 44100), ""},
        {"no channels", Wav(0, 44100, 16), "0 channels"},
        {"300 channels", Wav(300, 44100, 16), "300 channels"},
        {"no rate", Wav(1, 0, 16), "sample rate of 0"},
        {"odd bits", Wav(1, 44100, 12), "12 bits per sample"},
        {"absurd data chunk", Wav(1, 44100, 16, 0xFFFFFF00u), "past the end of the file"},
        {"no data", Wav(1, 44100, 16).substr(0, 36), "no 'data' chunk"},
        {"ogg without channels", Ogg(0, 44100), "0 channels"},
        {"ogg without vorbis", Ogg(1, 44100).substr(0, 30), "without a Vorbis identification header"},
        {"random", std::string("\x13\x37garbage bytes, not a sound at all"), "not a WAV or Ogg Vorbis file"},
        {"empty", "", "not a WAV or Ogg Vorbis file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        const auto header = SoundHeader::Read(Write(c.bytes), problem);
        if (c.problem.empty()) {
            ASSERT_TRUE(header) << problem;
            EXPECT_GT(header->channels, 0);
        } else {
            EXPECT_FALSE(header);
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    std::string problem;
    const auto wav = SoundHeader::Read(Write(Wav(2, 8000, 16, 0, 32000)), problem);
    ASSERT_TRUE(wav) << problem;
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->sampleRate, 8000);
    EXPECT_FLOAT_EQ(wav->length, 1.0f);
}

}  // namespace
