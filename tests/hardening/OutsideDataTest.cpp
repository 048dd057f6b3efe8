// Data from outside the build (an --assets folder a player or modder supplies) can't crash, hang
// or exhaust the game: outsized texts, pictures larger than the renderer takes or damaged past
// their header, sounds no player can play, and a window larger than anything can show. Each case
// runs a real `varrow`; it must end by itself with a sanitizer-clean exit, saying in one line per
// file what it refused, and `--check-data` must count every such file as a problem.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/PictureHeader.h"
#include "tests/engine/PngFixture.h"
#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;
using Clock = ChildProcess::Clock;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// The packaged English texts with every text made `extra` characters longer.
std::string LongTexts(size_t extra) {
    const std::string text = ReadFile(fs::path(PackagedAssets()) / "Language_en.xml");
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // The end of an element's own text: "...text</" right after a ">" with no "<" between.
        if (text[i] == '>' && i + 1 < text.size() && text[i + 1] != '<' && text[i + 1] != '\n') {
            const size_t close = text.find('<', i + 1);
            if (close != std::string::npos && text.compare(close, 2, "</") == 0) {
                out.append(text, i + 1, close - i - 1);
                for (size_t n = 0; n < extra; ++n) out += static_cast<char>('a' + n % 26);
                i = close - 1;
            }
        }
    }
    return out;
}

// A PNG header of w x h (RGBA) followed by junk: a decoder believes the size until the data.
std::string PngHeaderThenJunk(uint32_t w, uint32_t h, size_t junk, uint32_t seed) {
    std::string out = varrow_test::PngHeader(w, h);
    std::mt19937 random(seed);
    for (size_t i = 0; i < junk; ++i) out.push_back(static_cast<char>(random()));
    return out;
}

class OutsideDataTest : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessEnvironment(); }
    std::vector<std::string> Args(std::vector<std::string> more) {
        std::vector<std::string> args = {"--headless", "--assets", (dir.Path() / "assets").string(), "--prefs", dir / "store.db"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    static void ExpectCleanEnd(const ChildProcess::End& end, const std::string& err, int code) {
        ASSERT_TRUE(end.exited) << Describe(end) << "\n" << err.substr(0, 4000);
        EXPECT_EQ(end.exitCode, code) << err.substr(0, 4000);
        EXPECT_EQ(SanitizerReport(err), "");
    }
    ScratchDir dir;
};

// Every text 200,000 characters longer: cut where it is read, one warning per key, and the game
// plays as usual and still stops at once on SIGTERM (the loop never stays inside one frame).
TEST_F(OutsideDataTest, OutsizedTextsAreCutAndTheGameStaysResponsive) {
    WriteFile(dir.Path() / "assets/Language_en.xml", LongTexts(200'000));
    const Finished game = RunVarrow(Args({"--autoplay", "--level", "1"}), 240);
    ExpectCleanEnd(game.end, game.err, 0);
    std::multiset<std::string> cut;
    for (const std::string& line : Lines(game.err))
        if (line.find("cut to 1024") != std::string::npos) cut.insert(line);
    // Every text of the file is cut: one line says so, with the count and the first keys.
    ASSERT_EQ(cut.size(), 1u) << game.err.substr(0, 2000);
    EXPECT_NE(cut.begin()->find(" more"), std::string::npos) << *cut.begin();
    EXPECT_TRUE(PrintedGame::Parse(Lines(game.out).empty() ? "" : Lines(game.out).back())) << game.out;

    ChildProcess tour(VarrowProgram(), Args({"--tour", "--shots", dir / "shots"}));
    ASSERT_TRUE(tour.WaitForLine("game: mode=level level=1 ", Clock::now() + std::chrono::seconds(300))) << tour.Stderr().substr(0, 4000);
    tour.Signal(SIGTERM);
    const ChildProcess::End end = tour.Wait(Clock::now() + std::chrono::seconds(60));
    ExpectCleanEnd(end, tour.Stderr(), 128 + SIGTERM);

    const Finished check = RunVarrow({"--check-data", "--assets", (dir.Path() / "assets").string()});
    ExpectCleanEnd(check.end, check.err, 1);
    EXPECT_NE(check.out.find("Language_en.xml: LevelMode: a text of 200"), std::string::npos) << check.out.substr(0, 2000);
}

// Oversized backgrounds (20000 x 20000 by their header) and object pictures whose data after a
// good header is junk: each refused or failed in one line naming its file, nothing leaked by the
// decoder threads, and the game plays on.
TEST_F(OutsideDataTest, OversizedAndDamagedPicturesAreRefusedWithOneLineEach) {
    for (const char* background : {"felt", "paper", "wood"})
        WriteFile(dir.Path() / "assets/Images/backgrounds" / (std::string(background) + ".png"),
                  PngHeaderThenJunk(20000, 20000, 4096, 1));
    std::vector<std::string> objects;
    uint32_t seed = 2;
    for (const auto& entry : fs::directory_iterator(fs::path(PackagedAssets()) / "Images/objects")) {
        if (entry.path().extension() != ".png") continue;
        objects.push_back(entry.path().filename().string());
        WriteFile(dir.Path() / "assets/Images/objects" / entry.path().filename(), PngHeaderThenJunk(64, 64, 2000, seed++));
    }
    ASSERT_GE(objects.size(), 8u);
    const Finished game = RunVarrow(Args({"--autoplay", "--level", "1"}), 240);
    ExpectCleanEnd(game.end, game.err, 0);
    std::map<std::string, int> linesPerFile;
    for (const std::string& line : Lines(game.err)) {
        if (line.find("cannot be decoded") == std::string::npos) continue;
        const size_t open = line.find('('), close = line.find(')');
        if (open != std::string::npos && close != std::string::npos) ++linesPerFile[line.substr(open + 1, close - open - 1)];
    }
    EXPECT_FALSE(linesPerFile.empty()) << game.err.substr(0, 4000);
    for (const auto& [file, count] : linesPerFile) EXPECT_EQ(count, 1) << file;
    EXPECT_NE(game.err.find("more than 4096 on a side"), std::string::npos) << game.err.substr(0, 4000);

    const Finished check = RunVarrow({"--check-data", "--assets", (dir.Path() / "assets").string()});
    ExpectCleanEnd(check.end, check.err, 1);
    for (const char* background : {"felt", "paper", "wood"})
        EXPECT_NE(check.out.find(std::string("Images/backgrounds/") + background + ".png: picture: 20000 x 20000"),
                  std::string::npos) << check.out;
}

// Files that are not what their names say: --check-data names each one and counts every line.
TEST_F(OutsideDataTest, CheckDataCountsEveryFileThatIsNotWhatItsNameSays) {
    WriteFile(dir.Path() / "assets/Images/objects/apple.png", "I am a text file\n");
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 5000; ++i) noise.push_back(static_cast<char>(random()));
    WriteFile(dir.Path() / "assets/Images/ui/noise.png", noise);
    WriteFile(dir.Path() / "assets/sound/noise.wav", noise);
    // A well-formed WAV whose format has no channels.
    const std::string silent = std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\0\0\x44\xac\0\0\0\0\0\0\0\0\x10\0data", 40) +
                               std::string("\x04\0\0\0\0\0\0\0", 8);
    WriteFile(dir.Path() / "assets/sound/silent.wav", silent);
    const Finished check = RunVarrow({"--check-data", "--assets", (dir.Path() / "assets").string()});
    ExpectCleanEnd(check.end, check.err, 1);
    for (const char* named : {"Images/objects/apple.png: picture: not a PNG file", "Images/ui/noise.png: picture:",
                              "sound/noise.wav: sound:", "sound/silent.wav: sound: zero channels"})
        EXPECT_NE(check.out.find(named), std::string::npos) << named << "\n" << check.out;
    size_t errorLines = 0;
    for (const std::string& line : Lines(check.err)) errorLines += line.rfind("[error]", 0) == 0;
    const size_t problemLines = Lines(check.out).size();
    const std::string count = std::to_string(problemLines + errorLines) + " problem(s)";
    EXPECT_NE(check.err.find(count), std::string::npos) << count << "\n" << check.err;
}

TEST_F(OutsideDataTest, AWindowLargerThanAnythingCanShowIsCappedWithOneLine) {
    fs::create_directories(dir.Path() / "assets");
    const std::string shot = dir / "shot.png";
    const Finished game = RunVarrow(Args({"--window", "16384x16384", "--scene", "MenuScene", "--frames", "30", "--screenshot", shot}), 240);
    ExpectCleanEnd(game.end, game.err, 0);
    size_t capped = 0;
    for (const std::string& line : Lines(game.err)) capped += line.find("16384 x 16384") != std::string::npos;
    EXPECT_EQ(capped, 1u) << game.err;
    std::string problem;
    const auto frame = engine::PictureHeader::Read(shot, problem);
    ASSERT_TRUE(frame) << problem;
    EXPECT_EQ(frame->width, 4096);
    EXPECT_EQ(frame->height, 4096);
}

}  // namespace
}  // namespace hardening
