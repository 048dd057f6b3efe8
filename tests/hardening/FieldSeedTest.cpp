// Each start of the game lays a new field; --seed repeats one exactly. (A generator left at its
// built-in seed gave every player the same first field at every start.)
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/hardening/Hardening.h"

namespace hardening {
namespace {

class FieldSeedTest : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessEnvironment(); }

    // The field log of a classic game started with extra arguments.
    std::string FieldOf(const std::string& name, std::vector<std::string> extra = {}) {
        const std::string log = dir / (name + ".field");
        std::vector<std::string> args = {"--headless", "--mode", "classic", "--frames", "3", "--prefs", dir / (name + ".db"), "--field-log", log};
        args.insert(args.end(), extra.begin(), extra.end());
        const Finished run = RunVarrow(args);
        EXPECT_TRUE(run.end.exited && run.end.exitCode == 0) << name << ": " << run.err;
        std::ifstream in(log, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    ScratchDir dir;
};

TEST_F(FieldSeedTest, EveryStartLaysANewFieldAndASeedRepeatsOne) {
    const std::string first = FieldOf("first"), second = FieldOf("second");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second) << "two starts without --seed laid the same field";
    const std::string seeded = FieldOf("seeded", {"--seed", "77"}), again = FieldOf("again", {"--seed", "77"});
    ASSERT_FALSE(seeded.empty());
    EXPECT_EQ(seeded, again);
}

}  // namespace
}  // namespace hardening
