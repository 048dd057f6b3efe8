/*
 * Checks how amounts of money and lengths of time turn into text. Most cases are rows of a table
 * that pairs a formatter with an argument and the exact string expected, run in one loop. The
 * formatters take no engine argument, yet their suffixes and decimal separator change with the
 * engine the fixture has started, so a test must call Start before it formats for another
 * language. The system language decides the decimal separator, while the stored language
 * preference decides the suffix texts.
 */
#include "kit/util/Library.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/util/Language.h"

namespace {

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::util::Language;
using com::tarnwick::plinth::util::Library;

// The shipped English file, whose suffixes are K, M and B.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { Start("en", "en", VARROW_ASSETS_DIR); }
    void TearDown() override {
        engine.reset();
    }
    // settingsRoot, when given, is searched after root (its kit settings offer the languages).
    void Start(const std::string& system, const std::string& language, const std::string& root,
               const std::string& settingsRoot = "") {
        // Destroys the old engine before the new one is built, so a test that calls Start again
        // never has two alive at once.
        engine.reset();
        engine::EngineConfig config;
        config.assetRoots = {root};
        if (!settingsRoot.empty()) config.assetRoots.push_back(settingsRoot);
        config.systemLanguage = system;
        engine = std::make_unique<engine::Engine>(config);
        // Preferences are reached through the engine, so the language can only be stored once it
        // exists, and must be stored before the first amount is formatted.
        engine->prefs().SetString(Language::LANGUAGE_PREFS, language);
    }
    std::unique_ptr<engine::Engine> engine;
};

using Format = std::string (*)(float);

// One table row. The name is kept as text beside the function pointer because a failure message
// could not show which formatter the pointer stands for.
struct Example {
    const char* function;
    Format format;
    float argument;
    const char* result;
};

TEST_F(LibraryTest, WorkedExamples) {
    // Amounts below 100000 are written out with dots between groups of three. From there on they
    // are divided by the unit and rounded to one decimal: 123456 / 1000 = 123.456, shown as
    // 123.5K. In the times the leading field has no upper limit and nothing carries out of it, so
    // 6000 seconds are 100 minutes and 3600 seconds are 60:00. 3725 seconds split into 1 x 3600 +
    // 2 x 60 + 5, hence 01:02:05.
    const Example examples[] = {
        {"GetCurrencyFormatted", Library::GetCurrencyFormatted, 950, "950"},
        {"GetCurrencyFormatted", Library::GetCurrencyFormatted, 1500, "1.500"},
        {"GetCurrencyFormatted", Library::GetCurrencyFormatted, 99999, "99.999"},
        {"GetCurrencyFormatted", Library::GetCurrencyFormatted, 100000, "100K"},
        {"GetCurrencyFormatted", Library::GetCurrencyFormatted, 123456, "123.5K"},
        {"GetCurrencyFormatted", Library::GetCurrencyFormatted, 1000000, "1M"},
        {"GetCurrencyFormatted", Library::GetCurrencyFormatted, 1000000000, "1B"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 0.25f, "00:00:250"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 65.5f, "01:05:500"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 600, "10:00:000"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 6000, "100:00:000"},
        {"FormatTimeHourMinSec", Library::FormatTimeHourMinSec, 3725, "01:02:05"},
        {"FormatTimeHourMinSec", Library::FormatTimeHourMinSec, 36000, "10:00:00"},
        {"FormatTimeHourMinSec", Library::FormatTimeHourMinSec, 59.9f, "00:00:59"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 75.9f, "01:15"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 3600, "60:00"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, -3, "00:00"},
    };
    // The formatter returns a std::string, so the comparison with the expected literal is by
    // content and not by address.
    for (const Example& e : examples)
        EXPECT_EQ(e.format(e.argument), e.result) << e.function << "(" << e.argument << ")";
}

TEST_F(LibraryTest, MoreAmounts) {
    // Looks at both sides of each rounding step. 100049 gives 100.049, which rounds to 100.0 and
    // drops its zero decimal, while 100050 reaches 100.1. The unit is picked before rounding, so
    // 999999 stays in thousands as 1000K. Billions are the largest unit, so 1e12 becomes 1000B.
    const std::pair<float, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.000"},
        {10000, "10.000"},
        {99999.5f, "99.999.5"},  // a fraction keeps the culture's separator, "." in English
        {100049, "100K"},
        {100050, "100.1K"},
        {999949, "999.9K"},
        {999999, "1000K"},  // rounding never moves up a unit
        {1500000, "1.5M"},
        {999999000, "1000M"},
        {2500000000.0f, "2.5B"},
        {1e12f, "1000B"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(Library::GetCurrencyFormatted(amount), text) << amount;
}

TEST_F(LibraryTest, NegativeAmountsKeepTheirSignOutsideTheGroups) {
    // With its sign this text is four characters long. Counting the sign as a digit would put a
    // separator straight after it and give "-.150".
    EXPECT_EQ(Library::GetCurrencyFormatted(-150), "-150");
    EXPECT_EQ(Library::GetCurrencyFormatted(-1500), "-1.500");
    // Large negative amounts are grouped but not shortened: the result is not "-500K", although
    // 500000 is past the point where positive amounts take a suffix.
    EXPECT_EQ(Library::GetCurrencyFormatted(-500000), "-500.000");
}

TEST_F(LibraryTest, TheSuffixesAndTheDecimalSeparatorFollowTheLanguageAndCulture) {
    // The suffix B stands for thousands in Turkish and for billions in English, so the same letter
    // is right for different sizes. Only the decimal separator becomes a comma; the groups in
    // 1.500 keep their dot.
    Start("tr", "tr", VARROW_ASSETS_DIR);
    EXPECT_EQ(Library::DecimalSeparator(), ",");
    EXPECT_EQ(Library::GetCurrencyFormatted(123456), "123,5B");
    EXPECT_EQ(Library::GetCurrencyFormatted(1500000), "1,5Mn");
    EXPECT_EQ(Library::GetCurrencyFormatted(2500000000.0f), "2,5Mr");
    EXPECT_EQ(Library::GetCurrencyFormatted(1500), "1.500");

    // Turkish texts on an English device: the device's culture gives the separator.
    Start("en-US", "tr", VARROW_ASSETS_DIR);
    EXPECT_EQ(Library::GetCurrencyFormatted(123456), "123.5B");
    // The region may follow a hyphen, as in en-US above, or an underscore, as here.
    Start("de_DE", "en", VARROW_ASSETS_DIR);
    EXPECT_EQ(Library::GetCurrencyFormatted(123456), "123,5K");
}

TEST_F(LibraryTest, AMissingSuffixKeyShowsTheKey) {
    // A language the settings offer whose file lacks the key (one they do not offer falls back).
    Start("en", "nosuffix", std::string(VARROW_TEST_DATA_DIR) + "/kit/language",
          std::string(VARROW_TEST_DATA_DIR) + "/kit/language/all");
    // Capturing starts after the engine is up, so the log holds only what formatting writes.
    engine::Log::Capture log;
    EXPECT_EQ(Library::GetCurrencyFormatted(100000), "100thousandShort");
    EXPECT_TRUE(log.Contains("Language.getText Text Error : thousandShort - ", engine::LogLevel::Info));
}

TEST_F(LibraryTest, ClockEdges) {
    // Covers the points where a field gains a digit or carries over, such as 9 to 10 seconds and
    // 599.9 to 600. Milliseconds are cut off too: 0.0095 is 9.5 ms and shows 009. Negative times
    // give the zero form instead of a minus sign.
    const Example examples[] = {
        // Fractions of a second are truncated, never rounded.
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 59.9f, "00:59"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 599.9f, "09:59"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 600, "10:00"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 0, "00:00"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 0.9f, "00:00"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 9, "00:09"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 10, "00:10"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, 60000, "1000:00"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 0.05f, "00:00:050"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 0.005f, "00:00:005"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 0.0095f, "00:00:009"},  // the last one-digit count
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 0.0105f, "00:00:010"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 0.0004f, "00:00:000"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 0.999f, "00:00:999"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 0, "00:00:000"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, -1, "00:00:000"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, 599.5f, "09:59:500"},
        {"FormatTimeHourMinSec", Library::FormatTimeHourMinSec, 0, "00:00:00"},
        {"FormatTimeHourMinSec", Library::FormatTimeHourMinSec, -0.5f, "00:00:00"},
        {"FormatTimeHourMinSec", Library::FormatTimeHourMinSec, 3599.9f, "00:59:59"},
        {"FormatTimeHourMinSec", Library::FormatTimeHourMinSec, 35999, "09:59:59"},
        {"FormatTimeHourMinSec", Library::FormatTimeHourMinSec, 360000, "100:00:00"},
        // Beyond the range of any clock: no undefined conversion, the zero form for NaN.
        {"FormatTimeMinSec", Library::FormatTimeMinSec, std::numeric_limits<float>::quiet_NaN(), "00:00"},
        {"FormatTimeMinSec", Library::FormatTimeMinSec, std::numeric_limits<float>::infinity(), "00:00"},
        {"FormatTimeMinSecMilis", Library::FormatTimeMinSecMilis, std::numeric_limits<float>::quiet_NaN(), "00:00:000"},
        {"FormatTimeHourMinSec", Library::FormatTimeHourMinSec, -std::numeric_limits<float>::infinity(), "00:00:00"},
    };
    for (const Example& e : examples)
        EXPECT_EQ(e.format(e.argument), e.result) << e.function << "(" << e.argument << ")";
    // Huge but finite: the fields just grow.
    EXPECT_EQ(Library::FormatTimeMinSec(6e9f), "100000000:00");
    // The value is close to the largest float, and its count of milliseconds would no longer fit
    // in one. Therefore only the presence of some text is required, not its digits.
    EXPECT_FALSE(Library::FormatTimeMinSecMilis(3e38f).empty());
}

}  // namespace
