// Bad sound files: the level-mode track and the find chime, damaged in a folder read before the
// packaged sounds (--assets), and the track missing altogether (the list names a file that is not
// there). `varrow --check-data` names each file; a level game plays to its summary, silently where
// the sound is bad, with one error line naming the file, and never dies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/OggFixture.h"
#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

struct BadSound {
    const char* name;
    const char* clip;   // the clip damaged
    std::string bytes;  // its new content; ignored for "missing"
};

void PrintTo(const BadSound& c, std::ostream* os) { *os << c.name; }

std::vector<BadSound> Cases() {
    const std::string track = varrow_test::ShippedOgg("Music_Level");
    std::string garbled = track;
    for (size_t i = 7; i < garbled.size(); i += 13) garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
    return {
        {"TrackCutShort", "Music_Level", track.substr(0, track.size() / 2)},
        {"TrackGarbled", "Music_Level", garbled},
        {"TrackNotAudio", "Music_Level", "<html>not a sound</html>"},
        {"TrackZeroChannels", "Music_Level", varrow_test::ZeroChannelOgg()},
        {"TrackMissing", "Music_Level", ""},
        {"EffectCutShort", "Button_12_Pack2", varrow_test::ShippedOgg("Button_12_Pack2").substr(0, 200)},
    };
}

class BadSoundTest : public ::testing::TestWithParam<BadSound> {
protected:
    static void SetUpTestSuite() { UseHeadlessEnvironment(); }
};

TEST_P(BadSoundTest, IsNamedByTheCheckerAndTheGamePlaysOnSilently) {
    const BadSound& c = GetParam();
    ScratchDir dir;
    const fs::path overlay = dir.Path() / "assets";
    fs::create_directories(overlay / "sound");
    std::string named = std::string("sound/") + c.clip;
    if (std::string(c.name) == "TrackMissing") {
        // The packaged list with the level track renamed to a file that does not exist.
        std::ifstream in(PackagedAssets() + "/sound/SoundList.xml");
        std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        list.replace(list.find("sound/Music_Level"), 17, "sound/Music_Gone");
        std::ofstream(overlay / "sound/SoundList.xml") << list;
        named = "sound/Music_Gone";
    } else {
        std::ofstream(overlay / "sound" / (std::string(c.clip) + ".ogg"), std::ios::binary) << c.bytes;
    }
    const std::vector<std::string> root = {"--assets", overlay.string()};

    std::vector<std::string> args = {"--check-data"};
    args.insert(args.end(), root.begin(), root.end());
    const Finished check = RunVarrow(args);
    EXPECT_TRUE(check.end.exited && check.end.exitCode == 1) << Describe(check.end) << "\n" << check.out;
    EXPECT_NE(check.out.find("'" + named + "'"), std::string::npos) << check.out;
    // One bad file is one problem, not one per check that reads it.
    EXPECT_EQ(Lines(check.out).size(), 1u) << check.out;
    EXPECT_NE(check.err.find("1 problem(s)"), std::string::npos) << check.err;

    args = {"--headless", "--autoplay", "--level", "1", "--ads", "instant", "--seed", "1", "--prefs",
            (dir.Path() / "prefs.sqlite").string()};
    args.insert(args.end(), root.begin(), root.end());
    const Finished game = RunVarrow(args);
    EXPECT_TRUE(game.end.exited && game.end.exitCode == 0) << Describe(game.end) << "\n" << game.err;
    EXPECT_EQ(SanitizerReport(game.err), "") << game.err;
    bool summary = false;
    for (const std::string& line : Lines(game.out)) summary = summary || PrintedGame::Parse(line).has_value();
    EXPECT_TRUE(summary) << game.out;
    const std::vector<std::string> log = Lines(game.err);
    ASSERT_EQ(log.size(), 1u) << game.err;
    EXPECT_NE(log[0].find(named), std::string::npos) << log[0];
}

INSTANTIATE_TEST_SUITE_P(Sounds, BadSoundTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadSound>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hardening
