/*
 * Hands argument lists to ParseCommandLine and checks its two results: the returned text, empty
 * when the list is accepted, and the CommandLine it fills in. Refusals are tables of arguments
 * with the exact line expected, and each row is parsed into a fresh CommandLine so that no value
 * carries over from the row before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

using app::CommandLine;
using app::ParseCommandLine;

namespace {

// The arguments start at the first option, without the program name. The error is compared as a
// whole, so rewording a message means changing its row. The list must not be empty, since a
// failing row is reported by its first argument.
struct BadCase {
    std::vector<std::string> args;
    std::string error;
};

TEST(CommandLineTest, DefaultsWithNoArguments) {
    CommandLine cl;
    EXPECT_EQ(ParseCommandLine({}, cl), "");
    EXPECT_FALSE(cl.headless);
    // Frames and seed are optionals, so "not given" stays distinct from any number a user could
    // pass.
    EXPECT_FALSE(cl.frames.has_value());
    EXPECT_FALSE(cl.seed.has_value());
    EXPECT_EQ(cl.windowWidth, 540);
    EXPECT_EQ(cl.windowHeight, 960);
}

// Both spellings are covered, the value as the next argument and after an equals sign. The seed is
// the largest 32-bit value, the window size takes a capital X, and the assets path has to be a
// real directory because a missing one is refused.
TEST(CommandLineTest, ReadsEveryOption) {
    CommandLine cl;
    ASSERT_EQ(ParseCommandLine({"--headless", "--frames", "120", "--seed=4294967295", "--screenshot", "out.png",
                                "--prefs", "/tmp/p.sqlite", "--assets", VARROW_ASSETS_DIR, "--scene", "Demo",
                                "--window", "1080X1920", "--help", "--version"},
                               cl),
              "");
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 120);
    EXPECT_EQ(cl.seed, 4294967295u);
    EXPECT_EQ(cl.screenshot, "out.png");
    EXPECT_EQ(cl.prefs, "/tmp/p.sqlite");
    EXPECT_EQ(cl.assets, VARROW_ASSETS_DIR);
    EXPECT_EQ(cl.scene, "Demo");
    EXPECT_EQ(cl.windowWidth, 1080);
    EXPECT_EQ(cl.windowHeight, 1920);
    EXPECT_TRUE(cl.help);
    EXPECT_TRUE(cl.version);
}

// The rule holds across the two spellings: 5 is read first, then replaced by 7.
TEST(CommandLineTest, LaterValueWins) {
    CommandLine cl;
    ASSERT_EQ(ParseCommandLine({"--frames", "5", "--frames=7"}, cl), "");
    EXPECT_EQ(cl.frames, 7);
}

TEST(CommandLineTest, BadOptionsNameTheOptionAndValue) {
    // A value counts as a number only if all of it is one, so "12x" is not read as 12. A
    // well-formed number outside the limits gets the range message instead, even the twenty-digit
    // one that no 64-bit integer holds. For the window, "540" lacks the separator and gets the
    // short message, while "0x960" splits into width 0 and height 960 and gets the one with the
    // limits.
    const std::vector<BadCase> cases = {
        {{"--frames", "abc"}, "--frames: 'abc' is not a number"},
        {{"--frames", "12x"}, "--frames: '12x' is not a number"},
        {{"--frames", ""}, "--frames: '' is not a number"},
        {{"--frames", "0"}, "--frames: '0' is out of range (1..2147483647)"},
        {{"--frames", "-3"}, "--frames: '-3' is out of range (1..2147483647)"},
        {{"--frames", "99999999999999999999"}, "--frames: '99999999999999999999' is out of range (1..2147483647)"},
        {{"--frames"}, "--frames: needs a value (N)"},
        {{"--seed", "4294967296"}, "--seed: '4294967296' is out of range (0..4294967295)"},
        {{"--seed", "1.5"}, "--seed: '1.5' is not a number"},
        {{"--window", "540"}, "--window: '540' is not WIDTHxHEIGHT (e.g. 540x960)"},
        {{"--window", "0x960"}, "--window: '0x960' is not WIDTHxHEIGHT (e.g. 540x960), each side 1..16384"},
        {{"--window", "540x"}, "--window: '540x' is not WIDTHxHEIGHT (e.g. 540x960), each side 1..16384"},
        {{"--assets", "/no/such/dir"}, "--assets: '/no/such/dir' is not a directory"},
        {{"--screenshot="}, "--screenshot: needs a non-empty value"},
        {{"--headless=yes"}, "--headless: takes no value"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"-h"}, "unexpected argument '-h'"},
        {{"level3"}, "unexpected argument 'level3'"},
    };
    for (const BadCase& c : cases) {
        CommandLine cl;
        EXPECT_EQ(ParseCommandLine(c.args, cl), c.error) << c.args.front();
    }
}

// Options that ask for something the run could not do are refused, not silently dropped: a level
// in a mode without levels, and a player with no game to play.
TEST(CommandLineTest, ContradictingOptionsAreRefusedWithOneLine) {
    // The second row gives --level before --mode, so the conflict has to be found whichever comes
    // first.
    const std::vector<BadCase> cases = {
        {{"--mode", "classic", "--level", "3"}, "--level: levels belong to --mode level; --mode classic has none"},
        {{"--level=2", "--mode=timed"}, "--level: levels belong to --mode level; --mode timed has none"},
        {{"--export", "a.txt", "--import", "b.txt"}, "--export: runs alone; it takes no --import"},
        {{"--import="}, "--import: needs a non-empty value"},
    };
    for (const BadCase& c : cases) {
        CommandLine cl;
        EXPECT_EQ(ParseCommandLine(c.args, cl), c.error) << c.args.front();
    }
    // The message ends with the scene's name as it was given, so the expected text is put together
    // for each scene.
    for (const char* scene : {"MenuScene", "GameplayScene", "PrototypeScene", "PopupExampleScene"}) {
        CommandLine cl;
        EXPECT_EQ(ParseCommandLine({"--headless", "--scene", scene, "--autoplay"}, cl),
                  std::string("--autoplay: the built-in player needs a game (--mode, --level, --resume or --tour), not --scene ") + scene);
    }
    // What stays allowed: a level in level mode, a scene without the player, the player with a game.
    for (const std::vector<std::string>& ok : std::vector<std::vector<std::string>>{
             {"--mode", "level", "--level", "3"}, {"--level", "3"}, {"--scene", "MenuScene"},
             {"--autoplay", "--mode", "classic"}, {"--autoplay", "--tour"}, {"--autoplay"}}) {
        // A level without --mode and --autoplay without a game option both pass: an option is
        // refused for contradicting another, not for standing alone.
        CommandLine cl;
        EXPECT_EQ(ParseCommandLine(ok, cl), "") << ok.front();
    }
}

// Each option is searched for together with its placeholder, as in "--frames N", so renaming the
// placeholder in the usage text fails here too. The list is written by hand; a new option is
// checked only once it is added.
TEST(CommandLineTest, UsageListsEveryOption) {
    const std::string usage = app::CommandLineUsage();
    for (const char* name : {"--help", "--version", "--headless", "--frames N", "--seed N", "--screenshot FILE",
                             "--prefs PATH", "--assets DIR", "--scene NAME", "--window WxH", "--export FILE",
                             "--import FILE"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace
