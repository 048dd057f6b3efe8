/*
 * Turns the program's arguments into the fields of a CommandLine and prints the usage text, both
 * from one table of options. ParseCommandLine finds each option by name, fetches its value if it
 * takes one, and hands it to the option's Apply function, which checks and stores it. Once all
 * arguments are read, it refuses combinations that contradict each other. Errors travel as
 * strings: "" means success, and the first message found ends the parse.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

namespace app {
namespace {

// Stores a checked value; returns "" or the reason the value is bad (without the option name).
using Apply = std::function<std::string(CommandLine&, const std::string& value)>;

// One row of the table. A null value name is what marks a flag: the parser then refuses "=value"
// and calls apply with an empty string, and the usage shows the name alone.
struct Option {
    const char* name;
    const char* value;  // the value's name in the usage; nullptr for a flag
    const char* help;
    Apply apply;
};

// A whole-string decimal integer in [lo, hi].
template <typename T>
std::string ParseNumber(const std::string& text, long long lo, long long hi, T& out) {
    // Read as long long so that the range can be tested before the narrowing: 4294967295 fits, and
    // "-1" for an unsigned seed is refused instead of wrapping round.
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // Comparing p with the end refuses trailing text such as "12x". A number too big for long long
    // has all its digits consumed, so it passes this line and gets the range message below.
    if (text.empty() || p != end || ec == std::errc::invalid_argument) return "'" + text + "' is not a number";
    if (ec == std::errc::result_out_of_range || v < lo || v > hi)
        return "'" + text + "' is out of range (" + std::to_string(lo) + ".." + std::to_string(hi) + ")";
    // The cast loses nothing as long as the caller's lo and hi fit in T. On an error, out keeps
    // its old value.
    out = static_cast<T>(v);
    return "";
}

// Refuses "--scene=" and the like. ParseCommandLine reads an empty scene or date as an option not
// given, so an empty value let through would drop out of its checks unnoticed. Names and dates get
// no further check here.
std::string NonEmpty(const std::string& value, std::string& out) {
    if (value.empty()) return "needs a non-empty value";
    out = value;
    return "";
}

// The store's file: a name SQLite is given as a file, so only an empty name or a folder's is
// refused here.
std::string StorePath(const std::string& value, std::string& out) {
    if (value.empty()) return "'' names no file: give the store's file, or ':memory:' for a throwaway store";
    // The empty test above must come first, since back() needs at least one character. This looks
    // just at the final slash and not at the disk, so "data/" is refused with data/prefs.sqlite as
    // the suggestion.
    if (value.back() == '/') return "'" + value + "' names a folder, not a store file (e.g. " + value + "prefs.sqlite)";
    out = value;
    return "";
}

// Shared by the check on --window and its error text, so the two cannot disagree.
constexpr int MAX_WINDOW_SIDE = 16384;

// The one list of options, in the order the usage prints them. It is built at the first call and
// constant afterwards, so the pointers FindOption returns stay valid.
const std::vector<Option>& Options() {
    static const std::vector<Option> table = {
        {"--help", nullptr, "print this help and exit",
         [](CommandLine& o, const std::string&) { o.help = true; return std::string(); }},
        {"--version", nullptr, "print the version and exit",
         [](CommandLine& o, const std::string&) { o.version = true; return std::string(); }},
        {"--headless", nullptr, "run without a window (also the default when there is no display)",
         [](CommandLine& o, const std::string&) { o.headless = true; return std::string(); }},
        {"--check-data", nullptr, "check the packaged game data, print one line per problem, exit (1 if any)",
         [](CommandLine& o, const std::string&) { o.checkData = true; return std::string(); }},
        {"--frames", "N", "run N frames, then exit (headless default: 300)",
         [](CommandLine& o, const std::string& v) {
             int n = 0;
             // The range starts at 1, so "--frames 0" is an error and not a way to ask for an
             // endless run.
             std::string err = ParseNumber(v, 1, std::numeric_limits<int>::max(), n);
             if (err.empty()) o.frames = n;
             return err;
         }},
        {"--seed", "N", "seed the random generator, so a run repeats draw for draw",
         [](CommandLine& o, const std::string& v) {
             uint32_t n = 0;
             // 0 is a seed like any other, and the range covers all values of uint32_t.
             std::string err = ParseNumber(v, 0, std::numeric_limits<uint32_t>::max(), n);
             if (err.empty()) o.seed = n;
             return err;
         }},
        {"--screenshot", "FILE", "write a PNG of the last frame (in a window, F12 also writes it)",
         [](CommandLine& o, const std::string& v) { return NonEmpty(v, o.screenshot); }},
        {"--prefs", "PATH", "the preference store's file (also VARROW_PREFS): a file name, never an SQLite URI; "
                            "the one exception is ':memory:', a throwaway store whose games end saved=no with exit 0",
         [](CommandLine& o, const std::string& v) { return StorePath(v, o.prefs); }},
        {"--assets", "DIR", "look for resources in DIR before the packaged assets",
         [](CommandLine& o, const std::string& v) {
             // With an error code passed in, is_directory does not throw: a path that cannot be
             // examined is reported as not a directory.
             std::error_code ec;
             if (v.empty() || !std::filesystem::is_directory(v, ec)) return "'" + v + "' is not a directory";
             o.assets = v;
             return std::string();
         }},
        {"--assets-only", nullptr, "with --assets: DIR replaces the packaged assets (a file left out of DIR is missing)",
         [](CommandLine& o, const std::string&) { o.assetsOnly = true; return std::string(); }},
        {"--scene", "NAME", "start in scene NAME: MenuScene, GameplayScene, PopupExampleScene (the popup kit's example) or PrototypeScene (free-spawn prototype)",
         [](CommandLine& o, const std::string& v) { return NonEmpty(v, o.scene); }},
        {"--window", "WxH", "window size in points (default 540x960)",
         [](CommandLine& o, const std::string& v) {
             // Splits at the first x of either case: "540x960" gives "540" and "960". In
             // "540x960x2" the second part is "960x2", which ParseNumber refuses, and "540x"
             // leaves an empty part, refused as well.
             const auto x = v.find_first_of("xX");
             const std::string bad = "'" + v + "' is not WIDTHxHEIGHT (e.g. 540x960)";
             if (x == std::string::npos) return bad;
             int w = 0, h = 0;
             // ParseNumber's own message speaks of one side, so it is dropped in favour of one
             // that quotes the whole value.
             if (!ParseNumber(v.substr(0, x), 1, MAX_WINDOW_SIDE, w).empty() ||
                 !ParseNumber(v.substr(x + 1), 1, MAX_WINDOW_SIDE, h).empty())
                 return bad + ", each side 1.." + std::to_string(MAX_WINDOW_SIDE);
             // Stored once both sides have passed, so a bad height does not leave a new width
             // behind.
             o.windowWidth = w;
             o.windowHeight = h;
             return std::string();
         }},
        {"--autoplay", nullptr, "let the built-in player play a game (--mode, --level, --resume or --tour), through the real input path; in classic (a clock that counts up) it gives up, exit 1, after 300 taps and pans without a find",
         [](CommandLine& o, const std::string&) { o.autoplay = true; return std::string(); }},
        {"--mode", "MODE", "start a game directly: level, classic, timed or relaxed",
         [](CommandLine& o, const std::string& v) {
             if (v != "level" && v != "classic" && v != "timed" && v != "relaxed")
                 return "'" + v + "' is not level, classic, timed or relaxed";
             o.mode = v;
             return std::string();
         }},
        {"--level", "N", "start level N directly (level mode; classic and timed have no levels)",
         [](CommandLine& o, const std::string& v) {
             int n = 0;
             // Checks the number alone. Whether a level goes with the chosen mode is settled after
             // all options are read, as --mode may still follow.
             std::string err = ParseNumber(v, 1, 100000, n);
             if (err.empty()) o.level = n;
             return err;
         }},
        {"--daily", "DATE", "play the daily field of DATE (YYYY-MM-DD, today or earlier): the same field for everyone on that date, whatever the --seed or store",
         [](CommandLine& o, const std::string& v) { return NonEmpty(v, o.daily); }},
        {"--resume", nullptr, "continue the game left in play in the store (exit 1, and one line why, when there is none or it cannot be continued)",
         [](CommandLine& o, const std::string&) { o.resume = true; return std::string(); }},
        {"--field-log", "FILE", "write the kinds and positions of each field built to FILE, one object a line (exit 1 when it cannot be written)",
         [](CommandLine& o, const std::string& v) { return NonEmpty(v, o.fieldLog); }},
        {"--trace", nullptr, "the built-in player prints a line before each tap: the finds so far and the clock",
         [](CommandLine& o, const std::string&) { o.trace = true; return std::string(); }},
        {"--miss-rate", "R", "share of the autoplayer's taps that miss on purpose, 0 to 1",
         [](CommandLine& o, const std::string& v) {
             float r = 0;
             // from_chars takes the decimal point as '.' whatever the locale, so "0.25" reads the
             // same on any machine.
             auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), r);
             // Written as "not within" on purpose: from_chars accepts "nan", for which both
             // comparisons are false, so the negation refuses it where r < 0 || r > 1 would let it
             // through.
             if (v.empty() || ec != std::errc() || p != v.data() + v.size() || !(r >= 0.0f && r <= 1.0f))
                 return "'" + v + "' is not a number from 0 to 1";
             o.missRate = r;
             return std::string();
         }},
        {"--hints", nullptr, "the built-in player asks for the free hint whenever it is ready and goes for its copy",
         [](CommandLine& o, const std::string&) { o.hints = true; return std::string(); }},
        {"--tour", nullptr, "the player visits every screen and popup, plays level 1, 2, classic, timed and relaxed (default headless run), on a store of its own unless --prefs or VARROW_PREFS names one",
         [](CommandLine& o, const std::string&) { o.tour = true; return std::string(); }},
        {"--print-prefs", nullptr, "print the preference store's keys, types and values, sorted, and exit",
         [](CommandLine& o, const std::string&) { o.printPrefs = true; return std::string(); }},
        {"--export", "FILE", "write the store's progress (levels, stars, bests, coins, achievements, settings) to FILE as a progress file, '-' for the standard output, and exit",
         [](CommandLine& o, const std::string& v) { return NonEmpty(v, o.exportFile); }},
        {"--import", "FILE", "print what the progress file FILE holds, join it into the store (keeping the better of each result, every achievement, the larger coin balance) and exit",
         [](CommandLine& o, const std::string& v) { return NonEmpty(v, o.importFile); }},
        {"--shots", "DIR", "with --tour: the folder for a screenshot of each screen (default varrow-shots)",
         [](CommandLine& o, const std::string& v) { return NonEmpty(v, o.shots); }},
        {"--verbose", nullptr, "print the log's info lines too (warnings and errors always show)",
         [](CommandLine& o, const std::string&) { o.verbose = true; return std::string(); }},
        {"--ads", "MODE", "the advert stand-in: none, local (default) or instant",
         [](CommandLine& o, const std::string& v) {
             if (v != "none" && v != "local" && v != "instant") return "'" + v + "' is not none, local or instant";
             o.ads = v;
             return std::string();
         }},
    };
    return table;
}

// Matches the full name, dashes included; a shortened name such as "--head" finds nothing. Null
// means unknown.
const Option* FindOption(const std::string& name) {
    for (const Option& o : Options())
        if (name == o.name) return &o;
    return nullptr;
}

}  // namespace

// Fills out from the arguments, which must not include the program's own name, since the first one
// is read as an option too. Returns "" or one message. On an error, out keeps what the earlier
// options stored, so it should not be used. When an option is repeated, the last value wins.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // rfind from position 0 is a test for the prefix. A bare word or a single-dash "-h" stops
        // here.
        if (arg.rfind("--", 0) != 0) return "unexpected argument '" + arg + "'";
        // "--name=value" and "--name value" both work.
        const auto eq = arg.find('=');
        // With no '=' eq is npos and substr takes the whole argument. The split is at the first
        // '=', so "--prefs=a=b" gives the value "a=b".
        const std::string name = arg.substr(0, eq);
        const Option* option = FindOption(name);
        if (!option) return "unknown option '" + name + "'";
        std::string value;
        if (option->value) {
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken as it stands, dashes and all, which is how "--export
                // -" gets its '-'. Moving i on keeps the loop from reading it as an option.
                value = args[++i];
            } else {
                return name + ": needs a value (" + option->value + ")";
            }
        } else if (eq != std::string::npos) {
            // "--trace=0" is an error, since ignoring the value would turn the trace on.
            return name + ": takes no value";
        }
        // Apply's message lacks the option's name, so it is put in front here: "--level: '0' is
        // out of range (1..100000)".
        if (std::string err = option->apply(out, value); !err.empty()) return name + ": " + err;
    }
    // The checks from here on compare options with one another. They wait until the loop is done
    // so that the order on the command line does not matter.
    if (!out.exportFile.empty() && !out.importFile.empty()) return "--export: runs alone; it takes no --import";
    if (out.assetsOnly && out.assets.empty()) return "--assets-only: needs --assets DIR";
    // The saved game brings its own mode and level, so an option that picks a game or scene would
    // contradict it.
    if (out.resume && (!out.mode.empty() || out.level || out.tour || !out.scene.empty()))
        return "--resume: continues the saved game; it takes no --mode, --level, --tour or --scene";
    if (!out.daily.empty() && (!out.mode.empty() || out.level || out.resume || out.tour || !out.scene.empty()))
        return "--daily: plays the date's own field; it takes no --mode, --level, --resume, --tour or --scene";
    // --level with no --mode is fine, and so is --mode level beside it. "--level 3 --mode timed"
    // is refused.
    if (out.level && !out.mode.empty() && out.mode != "level")
        return "--level: levels belong to --mode level; --mode " + out.mode + " has none";
    // The player plays games; a scene given alone has none for it to play (the menu's buttons are
    // the tour's to press).
    if (out.autoplay && !out.scene.empty() && out.mode.empty() && !out.level && !out.resume && !out.tour)
        return "--autoplay: the built-in player needs a game (--mode, --level, --resume or --tour), not --scene " + out.scene;
    return "";
}

// Builds the help from the same table the parser uses, so a new row appears here without further
// work.
std::string CommandLineUsage() {
    std::ostringstream s;
    s << "usage: varrow [options]\n\noptions:\n";
    for (const Option& o : Options()) {
        std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        // Pads the left column to 22: "  --frames N" has 12 characters and gets 10 spaces. A left
        // part of 22 or more gets two spaces instead, so it does not run into its help text.
        if (left.size() < 22) left.resize(22, ' ');
        else left += "  ";
        s << left << o.help << "\n";
    }
    return s.str();
}

}  // namespace app
