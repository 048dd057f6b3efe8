// Pictures and sounds are judged by their headers before anything is decoded: a PNG's signature
// and IHDR chunk (with its CRC and a size limit), a WAV's chunk layout and format.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/PictureHeader.h"
#include "engine/ClipFile.h"
#include "tests/engine/PngFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::PictureHeader;

// Builds small picture and sound files byte by byte, writes them to a scratch folder and checks
// what the header readers say of them. The two Put helpers append little-endian numbers, from
// which Wav assembles a sound, while PNG bytes come from the shared fixture. The tests pass such
// bytes through the fixture's Write, which turns them into a path for PictureHeader::Read or
// ClipFile::Read. Bad headers must yield their expected problem text, and good ones their size or
// length.
void PutLE32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutLE16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

using varrow_test::PngHeader;  // only the header is read: the signature and IHDR are the whole file

// The fmt chunk is 16 bytes, so with the default 64 data bytes the body is 8 + 4 + 16 + 4 + 4 + 64
// = 100, the size written after RIFF. That size follows the real bytes even when claimedData makes
// the data chunk claim more. A claimedData of 0 means the true size.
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

class MediaHeaderTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        // A new number per call keeps files of one test apart: f1, f2 and so on.
        const fs::path file = dir / ("f" + std::to_string(++n));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a reader opens the path.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("varrow-media-header-" + std::to_string(::getpid()));
    int n = 0;
};

TEST_F(MediaHeaderTest, PicturesAreJudgedByTheirHeader) {
    struct Case {
        std::string name, bytes, problem;  // problem: "" when the header is good
    };
    // The size limit is tried on both sides, 4096 and 4097. The cut case keeps 20 bytes: 8 of
    // signature, 4 of length, 4 of chunk type and 4 of width, so the height is already missing.
    const std::vector<Case> cases = {
        {"rgba", PngHeader(64, 32), ""},
        {"at the limit", PngHeader(4096, 4096), ""},
        {"palette", PngHeader(10, 10, 4, 3), ""},
        {"too wide", PngHeader(4097, 10), "4097 x 10 pixels, more than 4096 on a side"},
        {"too tall", PngHeader(10, 4097), "10 x 4097 pixels, more than 4096 on a side"},
        {"huge", PngHeader(20000, 20000), "20000 x 20000 pixels, more than 4096 on a side"},
        {"zero size", PngHeader(0, 10), "impossible header"},
        {"bad depth", PngHeader(10, 10, 7, 6), "impossible header"},
        {"bad colour type", PngHeader(10, 10, 8, 5), "impossible header"},
        {"bad crc", PngHeader(10, 10, 8, 6, false), "CRC mismatch"},
        {"cut", PngHeader(10, 10).substr(0, 20), "without its header chunk"},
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
            // A substring is enough here, so the message may say more than the table does.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    std::string problem;
    const auto header = PictureHeader::Read(Write(PngHeader(64, 32)), problem);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 64);
    EXPECT_EQ(header->height, 32);
    EXPECT_FALSE(PictureHeader::Read((dir / "absent.png").string(), problem));
    EXPECT_EQ(problem, "cannot be read");
}

// WAV files as the checker and the mixer see them: no channels or no sample rate is no sound; a
// chunk that claims more than the file holds still plays what is there, and is marked.
TEST_F(MediaHeaderTest, WavFilesWithoutSoundOrCutShortAreNamed) {
    struct Case {
        std::string name, bytes, problem;
        bool truncated;
    };
    // The absurd chunk claims 0xFFFFFF00 bytes where 64 follow: it must set truncated yet leave
    // problem empty.
    const std::vector<Case> cases = {
        {"mono", Wav(1, 44100, 16), "", false},
        {"stereo", Wav(2, 22050, 8), "", false},
        {"no channels", Wav(0, 44100, 16), "zero channels", false},
        {"no rate", Wav(1, 0, 16), "zero sample rate", false},
        {"absurd data chunk", Wav(1, 44100, 16, 0xFFFFFF00u), "", true},
        {"random", std::string("\x13\x37garbage bytes, not a sound at all"), "not a WAV or OGG Vorbis file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::ClipFile clip = engine::ClipFile::Read(Write(c.bytes));
        EXPECT_EQ(clip.problem, c.problem);
        EXPECT_EQ(clip.truncated, c.truncated);
    }
    // Two channels of 16 bits at 8000 Hz take 8000 * 2 * 2 = 32000 bytes a second, so 32000 data
    // bytes last exactly one second.
    const engine::ClipFile second = engine::ClipFile::Read(Write(Wav(2, 8000, 16, 0, 32000)));
    ASSERT_TRUE(second.Ok()) << second.problem;
    EXPECT_FLOAT_EQ(second.length, 1.0f);
}

}  // namespace
