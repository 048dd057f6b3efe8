// A clip's length is read from its headers alone: WAV chunk headers, OGG pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Resources.h"
#include "tests/engine/OggFixture.h"

namespace {

namespace fs = std::filesystem;

// Low byte first, as RIFF stores its numbers: 8000 is 0x1F40 and becomes 40 1F 00 00.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// The size field holds the body's length without the pad byte: "abc" is written as size 3 but
// takes 4 bytes, so a reader that steps by the size alone lands one byte short of the next chunk.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id;
    Put32(c, static_cast<uint32_t>(body.size()));
    c += body;
    if (body.size() & 1) c.push_back('\0');  // chunks are padded to an even size
    return c;
}

// A 16-bit mono format chunk at the given byte rate.
std::string Format(uint32_t byteRate) {
    std::string f;
    Put16(f, 1);
    Put16(f, 1);
    // The sample rate follows from the byte rate because a mono 16-bit sample takes 2 bytes: 8000
    // bytes a second are 4000 samples.
    Put32(f, byteRate / 2);
    Put32(f, byteRate);
    Put16(f, 2);
    Put16(f, 16);
    return Chunk("fmt ", f);
}

std::string Riff(const std::string& chunks) {
    std::string r = "RIFF";
    // Counts the 4 bytes of "WAVE" and the chunks, but not "RIFF" and this field itself.
    Put32(r, static_cast<uint32_t>(4 + chunks.size()));
    return r + "WAVE" + chunks;
}

// Works in a temporary directory named after the process id, so test processes running side by
// side don't overwrite each other's clips.
class ClipTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        // With an error code remove_all reports a failed removal there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::optional<engine::ClipInfo> Clip(const std::string& bytes) {
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // LoadClip reads them. Opening it also truncates what the previous case wrote.
        std::ofstream(dir / "clip.wav", std::ios::binary) << bytes;
        return engine::Resources({dir.string()}).LoadClip("clip");
    }
    fs::path dir = fs::temp_directory_path() / ("varrow-clip-" + std::to_string(::getpid()));
};

TEST_F(ClipTest, TheLengthComesFromTheFormatAndDataChunksWhereverTheyAre) {
    const std::string oneSecond(8000, '\x01');
    struct Case {
        const char* what;
        std::string bytes;
        float seconds;
    };
    // The expected length is the data chunk's size over the byte rate: 8000 / 8000 is 1 s, 4000 /
    // 8000 is 0.5 s. The last case declares 8000 bytes by hand (40 1F 00 00) and supplies 100, yet
    // still counts as 1 s.
    const Case cases[] = {
        {"plain", Riff(Format(8000) + Chunk("data", oneSecond)), 1.0f},
        {"an odd-sized chunk before the data", Riff(Format(8000) + Chunk("LIST", "abc") + Chunk("data", oneSecond)), 1.0f},
        {"data before the format", Riff(Chunk("data", std::string(4000, '\0')) + Format(8000)), 0.5f},
        {"samples cut short: the declared size counts",
         Riff(Format(8000)) + "data" + std::string("\x40\x1f\x00\x00", 4) + std::string(100, '\0'), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto clip = Clip(c.bytes);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, "clip");
        EXPECT_FLOAT_EQ(clip->length, c.seconds);
    }
}

// Four ways to fail: nothing after the first tag, a form type other than WAVE, data with no format
// to give a byte rate, and a format body of 5 bytes, too short to hold one.
TEST_F(ClipTest, AFileThatIsNoWaveOrHasNoFormatGivesNoClip) {
    EXPECT_FALSE(Clip("RIFF"));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    EXPECT_FALSE(Clip(std::string("RIFF\x04\x00\x00\x00WAVX", 12)));
    EXPECT_FALSE(Clip(Riff(Chunk("data", "ab"))));
    EXPECT_FALSE(Clip(Riff(Chunk("fmt ", "short"))));
}

}  // namespace

namespace {

TEST_F(ClipTest, OggFilesAreClipsAndABadOneSaysWhy) {
    std::ofstream(dir / "music.ogg", std::ios::binary) << varrow_test::ShippedOgg("Music_Level");
    const std::string cut = varrow_test::ShippedOgg();
    std::ofstream(dir / "cut.ogg", std::ios::binary) << cut.substr(0, cut.size() / 2);
    const engine::Resources resources({dir.string()});
    std::string problem;
    const auto music = resources.LoadClip("music", &problem);
    ASSERT_TRUE(music) << problem;
    EXPECT_EQ(music->name, "music");
    EXPECT_EQ(music->file, (dir / "music.ogg").string());
    EXPECT_GT(music->length, 30.0f);
    EXPECT_FALSE(resources.LoadClip("cut", &problem));
    EXPECT_EQ(problem, "cut short");
    EXPECT_FALSE(resources.LoadClip("absent", &problem));
    EXPECT_EQ(problem, "missing");
}

}  // namespace
