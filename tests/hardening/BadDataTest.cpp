// Bad packaged data: every file the game reads, missing, empty, cut in half and garbled, in a
// copy of the assets that replaces the packaged ones (--assets-only). For each case
//  - `varrow --check-data` fails and names the file;
//  - a level game either plays to its summary (the file's miss behaviour) or stops at start with
//    one line naming the file; it never dies of a signal or a sanitizer report;
//  - the menu comes up and runs, and for the files the menu and its popups read, the headless
//    tour through every screen (garbled copy) never crashes either.
// The behaviour of each case is printed as a table at the end of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;
using Clock = ChildProcess::Clock;

const std::vector<std::string> FILES = {
    "LevelData.xml", "AchievementData.xml", "Levels.xml",          "Level.xml",
    "Language_en.xml", "Language_tr.xml",   "Config/TarnUtilsSettings.xml", "sound/SoundList.xml",
    "Images/objects/index.txt",  // the kinds a field is filled from: without them a game never ends
};
const std::vector<std::string> DAMAGES = {"missing", "empty", "truncated", "garbled"};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::remove(p);
    std::ofstream(p, std::ios::binary) << bytes;
}

// A copy of the packaged assets (each file a link to the shipped one) in dir.
void MirrorAssets(const fs::path& dir) {
    fs::create_directories(dir);
    for (const auto& entry : fs::recursive_directory_iterator(PackagedAssets())) {
        const fs::path rel = fs::relative(entry.path(), PackagedAssets());
        if (entry.is_directory())
            fs::create_directories(dir / rel);
        else
            fs::create_symlink(entry.path(), dir / rel);
    }
}

std::string Damaged(const std::string& bytes, const std::string& damage) {
    if (damage == "empty") return "";
    if (damage == "truncated") return bytes.substr(0, bytes.size() / 2);
    std::string out = bytes;  // garbled: every 13th byte flipped
    for (size_t i = 7; i < out.size(); i += 13) out[i] = static_cast<char>(out[i] ^ 0x5A);
    return out;
}

void Damage(const fs::path& assets, const std::string& file, const std::string& damage) {
    const fs::path target = assets / file;
    if (damage == "missing") {
        fs::remove(target);
        return;
    }
    WriteFile(target, Damaged(ReadFile(fs::path(PackagedAssets()) / file), damage));
}

std::string Stem(const std::string& file) { return fs::path(file).stem().string(); }

// A problem line of the checker names its file first: "LevelData.xml: ..." or "Level: file: missing".
bool NamesFile(const std::string& line, const std::string& file) {
    const std::string first = line.substr(0, line.find(':'));
    const std::string stem = Stem(file);
    const std::string name = fs::path(file).filename().string();
    return first == name || first == stem || first == fs::path(file).replace_extension().string() || first == file;
}

// Never a signal, never a sanitizer report.
void ExpectNoCrash(const Finished& r, const std::string& what) {
    EXPECT_TRUE(r.end.exited) << what << ": " << Describe(r.end) << "\n" << r.err;
    EXPECT_EQ(SanitizerReport(r.err), "") << what << "\n" << r.err;
}

std::map<std::string, std::string>& Behaviours() {
    static std::map<std::string, std::string> table;
    return table;
}

class BadDataTest : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { UseHeadlessEnvironment(); }
    static void TearDownTestSuite() {
        std::printf("\nbad packaged data, what a level game does:\n");
        for (const auto& [key, behaviour] : Behaviours()) std::printf("  %-42s %s\n", key.c_str(), behaviour.c_str());
    }
};

TEST_P(BadDataTest, EachDamageIsNamedByTheCheckerAndNeverCrashesTheGame) {
    const std::string file = GetParam();
    for (const std::string& damage : DAMAGES) {
        SCOPED_TRACE(file + " " + damage);
        ScratchDir dir;
        const fs::path assets = dir.Path() / "assets";
        MirrorAssets(assets);
        Damage(assets, file, damage);
        const std::vector<std::string> root = {"--assets", assets.string(), "--assets-only"};

        std::vector<std::string> args = {"--check-data"};
        args.insert(args.end(), root.begin(), root.end());
        const Finished check = RunVarrow(args);
        ExpectNoCrash(check, "--check-data");
        EXPECT_TRUE(check.end.exited && check.end.exitCode == 1) << Describe(check.end);
        bool named = false;
        for (const std::string& line : Lines(check.out)) named = named || NamesFile(line, file);
        EXPECT_TRUE(named) << "--check-data does not name " << file << ":\n" << check.out;

        args = {"--headless", "--autoplay", "--level", "1", "--ads", "instant", "--seed", "1",
                "--prefs", dir / "prefs.sqlite"};
        args.insert(args.end(), root.begin(), root.end());
        const Finished game = RunVarrow(args);
        ExpectNoCrash(game, "the level game");
        std::string behaviour;
        if (game.end.exited && game.end.exitCode == 0) {
            bool summary = false;
            for (const std::string& line : Lines(game.out)) summary = summary || PrintedGame::Parse(line).has_value();
            EXPECT_TRUE(summary) << "the game ended without its summary:\n" << game.out << game.err;
            const std::vector<std::string> log = Lines(game.err);
            behaviour = "plays on; " + (log.empty() ? std::string("nothing logged") : log.front()) +
                        (log.size() > 1 ? " (+" + std::to_string(log.size() - 1) + " more lines)" : "");
        } else {
            const std::vector<std::string> lines = Lines(game.err);
            ASSERT_EQ(lines.size(), 1u) << "a game that stops says why in one line:\n" << game.err;
            EXPECT_NE(lines[0].find(Stem(file)), std::string::npos) << lines[0];
            EXPECT_EQ(game.end.exitCode, 1) << lines[0];
            behaviour = "stops: " + lines[0];
        }
        Behaviours()[file + " " + damage] = behaviour;

        args = {"--headless", "--scene", "MenuScene", "--frames", "240", "--ads", "instant", "--prefs",
                dir / "menu.sqlite"};
        args.insert(args.end(), root.begin(), root.end());
        ExpectNoCrash(RunVarrow(args), "the menu");
    }
}

INSTANTIATE_TEST_SUITE_P(PackagedFiles, BadDataTest, ::testing::ValuesIn(FILES),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = Stem(info.param);
                             return name;
                         });

// The files the menu and its popups read, garbled, under the tour through every screen (the level
// table is left out: without it the tour waits out its timeouts on the level map).
class BadDataTourTest : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { UseHeadlessEnvironment(); }
};

TEST_P(BadDataTourTest, TheTourThroughEveryScreenNeverCrashes) {
    const std::string file = GetParam();
    ScratchDir dir;
    const fs::path assets = dir.Path() / "assets";
    MirrorAssets(assets);
    Damage(assets, file, "garbled");
    const Finished tour = RunVarrow({"--headless", "--tour", "--ads", "instant", "--seed", "3", "--prefs",
                                dir / "prefs.sqlite", "--shots", dir / "shots", "--assets", assets.string(),
                                "--assets-only"},
                               600);
    ExpectNoCrash(tour, "the tour");
    int games = 0;
    for (const std::string& line : Lines(tour.out)) games += PrintedGame::Parse(line).has_value();
    EXPECT_EQ(games, 7) << "the tour plays level 1, level 2, classic, timed, relaxed, level 1 in landscape and level 1 "
                           "again:\n"
                        << tour.out << tour.err;
}

INSTANTIATE_TEST_SUITE_P(MenuFiles, BadDataTourTest,
                         ::testing::Values("AchievementData.xml", "Language_en.xml", "Language_tr.xml",
                                           "sound/SoundList.xml"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return Stem(info.param); });

}  // namespace
}  // namespace hardening

namespace hardening {
namespace {

// Well-formed files with wrong content: the checker names each, and the game still never
// crashes (it plays on with the value's documented fallback, or stops at start naming the file).
struct WrongContent {
    std::string name;
    std::string file;
    std::string from, to;  // the shipped text with the first `from` replaced by `to`
};

void PrintTo(const WrongContent& c, std::ostream* os) { *os << c.name; }

class WrongContentTest : public ::testing::TestWithParam<WrongContent> {
protected:
    static void SetUpTestSuite() { UseHeadlessEnvironment(); }
};

TEST_P(WrongContentTest, IsNamedByTheCheckerAndNeverCrashesTheGame) {
    const WrongContent& c = GetParam();
    ScratchDir dir;
    const fs::path assets = dir.Path() / "assets";
    MirrorAssets(assets);
    std::string text = ReadFile(fs::path(PackagedAssets()) / c.file);
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from << " not in " << c.file;
    text.replace(at, c.from.size(), c.to);
    WriteFile(assets / c.file, text);

    const Finished check = RunVarrow({"--check-data", "--assets", assets.string(), "--assets-only"});
    ExpectNoCrash(check, "--check-data");
    EXPECT_EQ(check.end.exitCode, 1) << check.out;
    bool named = false;
    for (const std::string& line : Lines(check.out)) named = named || NamesFile(line, c.file);
    EXPECT_TRUE(named) << "--check-data does not name " << c.file << ":\n" << check.out;

    const Finished game = RunVarrow({"--headless", "--autoplay", "--level", "1", "--ads", "instant", "--seed", "1",
                                     "--prefs", dir / "prefs.sqlite", "--assets", assets.string(), "--assets-only"});
    ExpectNoCrash(game, "the level game");
    if (game.end.exitCode != 0) {
        const std::vector<std::string> lines = Lines(game.err);
        ASSERT_EQ(lines.size(), 1u) << game.err;
        EXPECT_NE(lines[0].find(Stem(c.file)), std::string::npos) << lines[0];
    }
    std::printf("  %-28s check-data: %s\n  %-28s game: %s\n", c.name.c_str(),
                Lines(check.out).empty() ? "" : Lines(check.out).front().c_str(), "",
                game.end.exitCode == 0 ? (Lines(game.out).empty() ? "?" : Lines(game.out).front().c_str())
                                       : Lines(game.err).front().c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongContentTest,
    ::testing::Values(
        WrongContent{"LevelCountNotANumber", "LevelData.xml", "<howManytoCreate>2,2<", "<howManytoCreate>2,x<"},
        WrongContent{"LevelTimeNotANumber", "LevelData.xml", "<gameTime>120<", "<gameTime>soon<"},
        WrongContent{"UnknownCriterion", "AchievementData.xml", "<allCriteria>gameWon<", "<allCriteria>luck<"},
        WrongContent{"HugeAchievementKey", "Language_en.xml", "<LevelMode>",
                     "<AchievementDesc99999999999999999999>x</AchievementDesc99999999999999999999><LevelMode>"},
        WrongContent{"NoLanguage", "Config/TarnUtilsSettings.xml", "<string>en</string>\n    <string>tr</string>", ""},
        WrongContent{"NoTouch", "Config/TarnUtilsSettings.xml", "<useTouchController>true", "<useTouchController>false"},
        WrongContent{"MissingClip", "sound/SoundList.xml", "sound/Button_18_Pack2", "sound/Button_99"},
        WrongContent{"ThresholdsFalling", "Level.xml", "<float>300</float>", "<float>30</float>"}),
    [](const ::testing::TestParamInfo<WrongContent>& info) { return info.param.name; });

}  // namespace
}  // namespace hardening
