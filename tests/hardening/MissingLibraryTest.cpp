// An SDL add-on library that cannot be opened, seen from outside: a file of that name that is not
// a library, found first through LD_LIBRARY_PATH. The program links all three (SDL_image, SDL_ttf,
// SDL_mixer), so the loader refuses to start it: one line naming the library and exit code 127,
// nothing played, nothing written, whichever library it is, the mixer too (a game without sound
// would need SDL_mixer opened at run time instead).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/hardening/ChildProcess.h"
#include "tests/hardening/Hardening.h"

namespace hardening {
namespace {

struct MissingLibrary {
    const char* name;
    const char* file;  // the library's file name, as the program asks for it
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
    EXPECT_TRUE(run.end.exited && run.end.exitCode == 127) << Describe(run.end) << "\n" << run.err;
    const auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite"));
}

INSTANTIATE_TEST_SUITE_P(Libraries, MissingLibraryTest,
                         ::testing::Values(MissingLibrary{"Image", "libSDL2_image-2.0.so.0"},
                                           MissingLibrary{"Ttf", "libSDL2_ttf-2.0.so.0"},
                                           MissingLibrary{"Mixer", "libSDL2_mixer-2.0.so.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hardening
