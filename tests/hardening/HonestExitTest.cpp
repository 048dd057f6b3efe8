// A run's exit tells the truth: a screenshot that is not written, a result that is not saved, a
// tour cut short and a run stopped by a signal each end with a non-zero status and one line that
// says why, from a real `varrow`. The full-disk cases use a 1 MB tmpfs (skipped where mounting is
// not permitted).
#include <gtest/gtest.h>

#include <cstdio>

#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/SmallFilesystem.h"
#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"
#include "tests/hardening/StoreCheck.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;
using Clock = ChildProcess::Clock;

class HonestExitTest : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessEnvironment(); }
    ScratchDir dir;
};

// The stderr lines that contain text.
std::vector<std::string> LinesWith(const std::string& err, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(err))
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

std::vector<PrintedGame> Games(const std::string& out) {
    std::vector<PrintedGame> games;
    for (const std::string& line : Lines(out))
        if (auto g = PrintedGame::Parse(line)) games.push_back(*g);
    return games;
}

// Sends the signal to a running game and waits for it to end by it: exit status 128 + signal and
// exactly one "stopped by NAME" line, which it returns ("" once an expectation failed).
std::string StopBySignal(ChildProcess& child, int signal, const std::string& name) {
    child.Signal(signal);
    const ChildProcess::End end = child.Wait(Clock::now() + std::chrono::seconds(60));
    EXPECT_TRUE(end.exited) << Describe(end);
    if (!end.exited) return "";
    EXPECT_EQ(end.exitCode, 128 + signal);
    const auto lines = LinesWith(child.Stderr(), "stopped by " + name);
    EXPECT_EQ(lines.size(), 1u) << child.Stderr();
    return lines.size() == 1 ? lines[0] : "";
}

// A level-25 game the built-in player plays slowly (half its taps miss) on the store, tracing
// each tap, so a test can stop it in the middle.
std::vector<std::string> LevelGameInPlay(const std::string& store) {
    return {"--headless", "--autoplay", "--trace", "--level", "25", "--miss-rate", "0.5", "--seed", "3",
            "--frames", "1000000", "--prefs", store};
}

// A tmpfs of 1 MB mounted on a folder, unmounted with the object.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& where) : path(where) {
        fs::create_directories(path);
        mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted; }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    // Writes zeros until the disk takes no more.
    void Fill() const {
        std::ofstream out(path / "filler", std::ios::binary);
        const std::string block(4096, '\0');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }

private:
    fs::path path;
    bool mounted = false;
};

TEST_F(HonestExitTest, ScreenshotOnAFullDeviceFailsTheRunNamingTheFile) {
    const Finished r = RunVarrow({"--headless", "--scene", "MenuScene", "--frames", "5", "--screenshot", "/dev/full",
                                  "--prefs", dir / "store.db"});
    ASSERT_TRUE(r.end.exited) << Describe(r.end);
    EXPECT_EQ(r.end.exitCode, 1);
    const auto lines = LinesWith(r.err, "/dev/full");
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("No space left on device"), std::string::npos) << lines[0];
}

TEST_F(HonestExitTest, ScreenshotOnAFullDiskFailsAndLeavesNoEmptyFile) {
    SmallDisk disk(dir.Path() / "disk");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    disk.Fill();
    const std::string shot = disk / "shot.png";
    const Finished r = RunVarrow({"--headless", "--scene", "MenuScene", "--frames", "5", "--screenshot", shot,
                                  "--prefs", dir / "store.db"});
    ASSERT_TRUE(r.end.exited) << Describe(r.end);
    EXPECT_EQ(r.end.exitCode, 1);
    EXPECT_EQ(LinesWith(r.err, shot).size(), 1u) << r.err;
    EXPECT_FALSE(fs::exists(shot));
}

// Every screenshot of the tour fails (its folder cannot be made): the closing line says so and
// the run fails.
TEST_F(HonestExitTest, TourWhoseScreenshotsFailDoesNotClaimThem) {
    const std::string blocker = dir / "not-a-folder";
    std::ofstream(blocker) << "x";
    const Finished r = RunVarrow({"--headless", "--tour", "--shots", blocker + "/shots", "--prefs", dir / "store.db"}, 600);
    ASSERT_TRUE(r.end.exited) << Describe(r.end);
    EXPECT_EQ(r.end.exitCode, 1);
    const auto tourLines = LinesWith(r.out, "tour: ");
    ASSERT_EQ(tourLines.size(), 1u) << r.out;
    // "tour: ..., N screenshots, N of them could not be written (see above)", one error line each.
    unsigned shots = 0, unwritten = 0;
    const size_t at = tourLines[0].find(", ");
    ASSERT_NE(at, std::string::npos) << tourLines[0];
    ASSERT_EQ(std::sscanf(tourLines[0].c_str() + at, ", %u screenshots, %u of them could not be written", &shots, &unwritten), 2)
        << tourLines[0];
    EXPECT_GE(shots, 15u);
    EXPECT_EQ(unwritten, shots) << tourLines[0];
    EXPECT_EQ(LinesWith(r.err, "cannot be written").size(), shots) << r.err;
}

// One screenshot of the tour fails (a folder stands where its file would go): the closing line
// counts that one, its error line names it, the others are written and the run fails.
TEST_F(HonestExitTest, TourWithOneScreenshotUnwrittenSaysWhichAndFails) {
    const fs::path shots = dir.Path() / "shots";
    fs::create_directories(shots / "tour-02-settings.png");
    const Finished r = RunVarrow({"--headless", "--tour", "--shots", shots.string(), "--prefs", dir / "store.db"}, 600);
    ASSERT_TRUE(r.end.exited) << Describe(r.end);
    EXPECT_EQ(r.end.exitCode, 1);
    const auto tourLines = LinesWith(r.out, "tour: ");
    ASSERT_EQ(tourLines.size(), 1u) << r.out;
    EXPECT_NE(tourLines[0].find(" screenshots, 1 of them could not be written (see above)"), std::string::npos)
        << tourLines[0];
    const auto unwritten = LinesWith(r.err, "cannot be written");
    ASSERT_EQ(unwritten.size(), 1u) << r.err;
    EXPECT_NE(unwritten[0].find("tour-02-settings.png"), std::string::npos) << unwritten[0];
    EXPECT_TRUE(fs::is_regular_file(shots / "tour-01-menu.png"));
    EXPECT_TRUE(fs::is_regular_file(shots / "tour-03-settings-tr.png"));
}

TEST_F(HonestExitTest, TourCutShortByTheFrameCountSaysSo) {
    const Finished r = RunVarrow({"--headless", "--frames", "120", "--shots", dir / "shots", "--prefs", dir / "store.db"});
    ASSERT_TRUE(r.end.exited) << Describe(r.end);
    EXPECT_EQ(r.end.exitCode, 1);
    EXPECT_EQ(LinesWith(r.err, "--frames 120").size(), 1u) << r.err;
}

TEST_F(HonestExitTest, GameWithoutADataFolderSaysNothingIsSaved) {
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    const Finished r = RunVarrow({"--headless", "--autoplay", "--level", "1"});
    if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
    if (!data.empty()) ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ASSERT_TRUE(r.end.exited) << Describe(r.end);
    EXPECT_EQ(r.end.exitCode, 1);
    const auto games = Games(r.out);
    ASSERT_EQ(games.size(), 1u) << r.out;
    EXPECT_FALSE(games[0].saved);
    EXPECT_EQ(LinesWith(r.err, "nothing will be saved").size(), 1u) << r.err;
}

// The disk fills while the game is played: the end of the game cannot be written.
TEST_F(HonestExitTest, GameOnADiskThatFillsUpSaysItWasNotSaved) {
    SmallDisk disk(dir.Path() / "disk");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const std::string store = disk / "store.db";
    ChildProcess child(VarrowProgram(), {"--headless", "--autoplay", "--level", "1", "--prefs", store});
    // The write-ahead log appears once the store is open; the game's end comes seconds later.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!fs::exists(store + "-wal") && !child.Ended() && Clock::now() < deadline) child.RunUntil(Clock::now() + std::chrono::milliseconds(5));
    ASSERT_FALSE(child.Ended()) << child.Stderr();
    disk.Fill();
    const ChildProcess::End end = child.Wait(Clock::now() + std::chrono::seconds(300));
    ASSERT_TRUE(end.exited) << Describe(end);
    EXPECT_EQ(end.exitCode, 1);
    const auto games = Games(child.Stdout());
    ASSERT_EQ(games.size(), 1u) << child.Stdout();
    EXPECT_FALSE(games[0].saved);
    EXPECT_EQ(LinesWith(child.Stderr(), "could not be saved").size(), 1u) << child.Stderr();
}

TEST_F(HonestExitTest, SavedGameSaysNothingExtra) {
    const Finished r = RunVarrow({"--headless", "--autoplay", "--level", "1", "--prefs", dir / "store.db"});
    ASSERT_TRUE(r.end.exited) << Describe(r.end);
    EXPECT_EQ(r.end.exitCode, 0) << r.err;
    const auto games = Games(r.out);
    ASSERT_EQ(games.size(), 1u) << r.out;
    EXPECT_TRUE(games[0].saved);
}

// Stopped by a signal once the tour has won level 1: the status is 128 + the signal, one line
// names it, and the finished game is in the store.
TEST_F(HonestExitTest, StopSignalEndsTheRunWithItsStatusAndOneLine) {
    for (const auto& [signal, name] : std::vector<std::pair<int, std::string>>{{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(name);
        const std::string store = dir / (name + ".db");
        ChildProcess child(VarrowProgram(), {"--headless", "--tour", "--shots", dir / "shots", "--prefs", store});
        ASSERT_TRUE(child.WaitForLine("game: mode=level level=1 result=won", Clock::now() + std::chrono::seconds(600))) << child.Stderr();
        const std::string line = StopBySignal(child, signal, name);
        ASSERT_FALSE(line.empty());
        EXPECT_NE(line.find(store), std::string::npos) << line;
        const StoreSnapshot after = SnapshotStore(store, dir / (name + "-copy.db"));
        EXPECT_EQ(after.Get("Status_1").value_or(""), "true");
    }
}

// Stopped in the middle of a game: the game is saved as it stands at the signal, the line says
// it is kept (not that it is lost), and the next start continues it.
TEST_F(HonestExitTest, AGameStoppedBySignalIsKeptAndTheLineSaysSo) {
    const std::string store = dir / "in-play.db";
    ChildProcess child(VarrowProgram(), LevelGameInPlay(store));
    ASSERT_TRUE(child.WaitForLine("play: finds=3 ", Clock::now() + std::chrono::seconds(300))) << child.Stderr();
    const std::string line = StopBySignal(child, SIGTERM, "SIGTERM");
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find("the game in play is kept"), std::string::npos) << line;
    EXPECT_EQ(line.find("not recorded"), std::string::npos) << line;

    const Finished resumed = RunVarrow({"--headless", "--resume", "--frames", "2", "--prefs", store});
    ASSERT_TRUE(resumed.end.exited) << Describe(resumed.end);
    EXPECT_EQ(resumed.end.exitCode, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("resume: level 25, "), std::string::npos) << resumed.out;
}

// The disk fills in the middle of a game: the saves that follow fail, so what the store keeps is
// an earlier moment of the game, and the closing line says so instead of "kept".
TEST_F(HonestExitTest, AGameWhoseSavesFailedIsNotClaimedKeptAsItStands) {
    prefs_test::SmallFilesystem small(dir.Path() / "small", "size=2m");
    if (!small.Mounted()) GTEST_SKIP() << small.WhyNot();
    const std::string store = (dir.Path() / "small" / "store.db").string();
    ChildProcess child(VarrowProgram(), LevelGameInPlay(store));
    ASSERT_TRUE(child.WaitForLine("play: finds=2 ", Clock::now() + std::chrono::seconds(300))) << child.Stderr();
    small.Fill();
    ASSERT_TRUE(child.WaitForLine("play: finds=4 ", Clock::now() + std::chrono::seconds(300))) << child.Stderr();
    const std::string line = StopBySignal(child, SIGTERM, "SIGTERM");
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find("kept as of its last save that succeeded"), std::string::npos) << line;
    EXPECT_NE(line.find("failed"), std::string::npos) << line;
}

// A level the data does not have: one line that says so, nothing in internal terms before it.
TEST_F(HonestExitTest, ALevelTheDataLacksIsOneLine) {
    const Finished r = RunVarrow({"--headless", "--autoplay", "--level", "26", "--prefs", dir / "store.db"});
    ASSERT_TRUE(r.end.exited) << Describe(r.end);
    EXPECT_EQ(r.end.exitCode, 1);
    const auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("--level 26"), std::string::npos) << lines[0];
    EXPECT_TRUE(Games(r.out).empty());
}

}  // namespace
}  // namespace hardening
