// Outside text in a log line: quoted, cut, and escaped so it can neither break the line nor drive
// the terminal nor reorder what follows it; what is plain stays as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

using engine::Log;

TEST(LogQuoteTest, EscapesWhatCouldForgeALineOrDriveTheTerminal) {
    struct Case {
        std::string text, quoted;
    };
    const std::vector<Case> cases = {
        {"de", "'de'"},
        {"", "''"},
        {"T\u00fcrk\u00e7e \u0627\u0644\u0639\u0631\u0628\u064a\u0629", "'T\u00fcrk\u00e7e \u0627\u0644\u0639\u0631\u0628\u064a\u0629'"},
        {"a\nb\r\tc", "'a\\nb\\r\\tc'"},
        {"\n[error] Prefs: forged", "'\\n[error] Prefs: forged'"},
        {"\x1b[31mred\x1b[0m", "'\\x1B[31mred\\x1B[0m'"},
        {std::string("nul\0byte", 8), "'nul\\x00byte'"},
        {"\x7f", "'\\x7F'"},
        {"it's a\\b", "'it\\'s a\\\\b'"},
        {"\u202Etxt.exe", "'\\u202Etxt.exe'"},       // right-to-left override
        {"a\u2066b\u2069\u200Bc\uFEFF", "'a\\u2066b\\u2069\\u200Bc\\uFEFF'"},  // isolates, zero width, BOM
        {"\xc2\x85next", "'\\u0085next'"},          // a C1 control (NEL) spelled in UTF-8
        {"\xff\xfe", "'\\xFF\\xFE'"},               // bytes that are no UTF-8
        {"\xc3", "'\\xC3'"},                        // a sequence cut short
        {"\xed\xa0\x80", "'\\xED\\xA0\\x80'"},      // a surrogate
        {"\xc0\xaf", "'\\xC0\\xAF'"},               // an overlong '/'
    };
    for (const Case& c : cases) EXPECT_EQ(Log::Quote(c.text), c.quoted) << c.quoted;
}

TEST(LogQuoteTest, CutsLongTextAtACharacterAndSaysItsLength) {
    EXPECT_EQ(Log::Quote(std::string(20'000'000, 'e'), 8), "'eeeeeeee'... (20000000 bytes)");
    EXPECT_EQ(Log::Quote("abcdefgh", 8), "'abcdefgh'");
    // Seven bytes hold three two-byte characters; the fourth is not split.
    EXPECT_EQ(Log::Quote("\u00e9\u00e9\u00e9\u00e9", 7), "'\u00e9\u00e9\u00e9'... (8 bytes)");
}

}  // namespace
