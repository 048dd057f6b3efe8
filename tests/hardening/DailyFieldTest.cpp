// The daily field is the date's alone: the same objects on any store with any --seed, another
// field on another date; a date that is no date, or one after today, is one line and exit 2.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/hardening/Hardening.h"

namespace hardening {
namespace {

class DailyFieldTest : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessEnvironment(); }

    // Plays three frames of the date's game on a store of its own and returns the field log byte
    // for byte. A log that was not written comes back as an empty string, so callers check for
    // that before comparing: two empty logs would count as equal. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    std::string FieldOf(const std::string& name, const std::string& date, const std::string& seed) {
        const std::string log = dir / (name + ".field");
        const Finished run = RunVarrow({"--headless", "--daily", date, "--frames", "3", "--seed", seed, "--prefs",
                                        dir / (name + ".db"), "--field-log", log});
        EXPECT_TRUE(run.end.exited && run.end.exitCode == 0) << name << ": " << run.err;
        std::ifstream in(log, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    ScratchDir dir;
};

// Runs a and b differ in both store and seed; c goes back to a's seed, so only the date is left to
// explain a different field. The machine's clock must not be before 2026-03-02, as a later date
// than today is refused.
TEST_F(DailyFieldTest, OneDateGivesOneFieldOnEveryStoreAndSeedAndTwoDatesTwo) {
    const std::string a = FieldOf("a", "2026-03-01", "1");
    const std::string b = FieldOf("b", "2026-03-01", "987654");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b) << "two stores and two seeds laid different fields for one date";
    const std::string other = FieldOf("c", "2026-03-02", "1");
    ASSERT_FALSE(other.empty());
    EXPECT_NE(a, other) << "two dates laid the same field";
}

TEST_F(DailyFieldTest, ABadOrFutureDateIsOneLineAndExitTwo) {
    // Each date with a part of the message it must bring. 2027-02-30 may also lie after today, so
    // its row requires the calendar check to speak first; 2027-1-5 fails for its missing zeros.
    const struct {
        const char* date;
        const char* says;
    } cases[] = {
        {"2027-02-30", "'2027-02-30' is not a day of February 2027"},
        {"2027-13-01", "there is no month 13"},
        {"2027-1-5", "is not a date written YYYY-MM-DD"},
        {"yesterday", "is not a date written YYYY-MM-DD"},
        {"1999-12-31", "the year is before 2000"},
        {"9999-12-31", "is after today"},
    };
    for (const auto& c : cases) {
        const Finished run = RunVarrow({"--headless", "--autoplay", "--daily", c.date, "--prefs", dir / "bad.db"});
        EXPECT_TRUE(run.end.exited && run.end.exitCode == 2) << c.date << ": " << run.err;
        const std::vector<std::string> lines = Lines(run.err);
        // An ASSERT, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << c.date << ": " << run.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("--daily"), std::string::npos) << lines[0];
    }
    // All the cases share this path, so one look after the loop covers every refused date.
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.db")) << "a refused date still opened the store";
}

}  // namespace
}  // namespace hardening
