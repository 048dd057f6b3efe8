// An SDL add-on library that cannot be opened, seen from outside: a file of that name that is not
// a library, found first through LD_LIBRARY_PATH. Without SDL_mixer the game plays on silently,
// saying so in one line, and exits 0; without SDL_ttf it cannot draw a text and ends at once with
// one line naming the library and exit code 127, as the loader would.
//
// The mixer's case needs the program to open SDL_mixer while it runs (it does, SdlLateLibrary):
// a program linked against it is refused by the loader before main(), exit 127.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"
#include "tests/hardening/PrintedGame.h"

namespace hardening {
namespace {

struct MissingLibrary {
    const char* name;
    const char* file;  // the library's file name, as the program asks for it
    int exitCode;
    bool plays;  // the game is played to its summary
};

void PrintTo(const MissingLibrary& c, std::ostream* os) { *os << c.name; }

class MissingLibraryTest : public ::testing::TestWithParam<MissingLibrary> {
protected:
    static void SetUpTestSuite() { UseHeadlessEnvironment(); }
    void TearDown() override { ::unsetenv("LD_LIBRARY_PATH"); }
};

TEST_P(MissingLibraryTest, IsOneLineAndAnHonestExit) {
    const MissingLibrary& c = GetParam();
    ScratchDir dir;
    std::ofstream(dir / c.file) << "not a library\n";
    ::setenv("LD_LIBRARY_PATH", dir.Path().c_str(), 1);  // the child's environment
    const Finished run = RunVarrow({"--headless", "--autoplay", "--level", "1", "--seed", "3", "--ads", "instant",
                                    "--prefs", dir / "prefs.sqlite"},
                                   120);
    ::unsetenv("LD_LIBRARY_PATH");

    EXPECT_EQ(SanitizerReport(run.err), "") << run.err;
    EXPECT_TRUE(run.end.exited && run.end.exitCode == c.exitCode) << Describe(run.end) << "\n" << run.err;
    const auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
    bool summary = false;
    for (const std::string& line : Lines(run.out)) summary = summary || PrintedGame::Parse(line).has_value();
    EXPECT_EQ(summary, c.plays) << run.out;
    if (c.plays) {
        EXPECT_NE(lines[0].find("no sound"), std::string::npos) << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, MissingLibraryTest,
                         ::testing::Values(MissingLibrary{"Mixer", "libSDL2_mixer-2.0.so.0", 0, true},
                                           MissingLibrary{"Ttf", "libSDL2_ttf-2.0.so.0", 127, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hardening
