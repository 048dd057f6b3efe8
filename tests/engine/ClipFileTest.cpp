// A sound file's length and soundness come from its headers: WAV chunk headers, OGG pages.
#include "engine/ClipFile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/OggFixture.h"

namespace {

using engine::ClipFile;

// The checks allow some room around each length, since the exact figure depends on how the files
// were made.
TEST(ClipFileTest, AnOggVorbisFileGivesItsLengthFromTheLastPage) {
    // The synthesiser makes the click 0.09 s and the menu track a 53 s loop.
    const ClipFile click = ClipFile::FromBytes(varrow_test::ShippedOgg());
    ASSERT_TRUE(click.Ok()) << click.problem;
    EXPECT_NEAR(click.length, 0.09f, 0.01f);
    const ClipFile menu = ClipFile::FromBytes(varrow_test::ShippedOgg("Music_Menu"));
    ASSERT_TRUE(menu.Ok()) << menu.problem;
    EXPECT_NEAR(menu.length, 53.3f, 1.0f);
}

TEST(ClipFileTest, EachWayAnOggFileGoesBadIsNamed) {
    const std::string good = varrow_test::ShippedOgg();
    // Makes sure the file is long enough for the cuts and edits below to land where they are meant
    // to.
    ASSERT_GT(good.size(), 1000u);
    std::string garbled = good;
    // XOR with a nonzero value always changes the byte, so the page's checksum can no longer
    // match.
    garbled[good.size() / 2] ^= 0x5a;
    std::string wrongMagic = good;
    wrongMagic[3] = 'X';
    std::string theora = good;
    // An OGG page header is 27 bytes, the last of which gives the number of entries in the table
    // that follows. The first packet starts after that table, and its first byte is the packet
    // type. With one entry the codec name is therefore at 27 + 1 + 1 = 29. The new name has six
    // letters like "vorbis", so no sizes change.
    theora.replace(27 + static_cast<unsigned char>(good[26]) + 1, 6, "theora");
    // The page must be sealed again after the edit, or its old checksum could be reported in place
    // of the codec.
    varrow_test::ResealPage(theora, 0);
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), "cut short"},
        {"cut between pages", varrow_test::WithoutLastPage(good), "cut short"},
        {"cut inside the first header", good.substr(0, 20), "cut short"},
        {"a byte flipped", garbled, "damaged (checksum of the OGG page at byte"},
        {"a wrong header", wrongMagic, "not a WAV or OGG Vorbis file"},
        {"another codec", theora, "not OGG Vorbis audio"},
        {"not audio at all", "<html>hello</html>", "not a WAV or OGG Vorbis file"},
        {"zero channels", varrow_test::ZeroChannelOgg(), "zero channels"},
        {"empty", "", "empty"},
        {"a second file glued on", good + good, "data after the end of the OGG stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClipFile read = ClipFile::FromBytes(c.bytes);
        EXPECT_FALSE(read.Ok());
        // rfind from position 0 tests for a prefix, so a message may go on with details such as
        // the byte position.
        EXPECT_EQ(read.problem.rfind(c.problem, 0), 0u) << read.problem;
    }
}

TEST(ClipFileTest, AFileThatCannotBeOpenedSaysSo) {
    EXPECT_EQ(ClipFile::Read("/nonexistent/varrow/clip.ogg").problem, "cannot be read");
}

}  // namespace
