/*
 * Helpers around a game run: a scratch directory, an environment with SDL's dummy drivers, and
 * RunVarrow, which waits for the child and hands back its end and output for Lines and
 * SanitizerReport to search. UseHeadlessEnvironment has to come before RunVarrow, since the child
 * inherits the environment.
 */
#include "tests/hardening/Hardening.h"

#include <stdlib.h>

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace hardening {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varrow-hardening-XXXXXX").string();
    // mkdtemp writes the chosen name over the Xs in pattern, so path is set only afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

ScratchDir::~ScratchDir() {
    // With ec, a failed removal is ignored instead of throwing from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void UseHeadlessEnvironment() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("VARROW_PREFS");
}

std::string SanitizerReport(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                 "UndefinedBehaviorSanitizer", "AddressSanitizer:DEADLYSIGNAL"})
            if (line.find(mark) != std::string::npos) return line;
    return "";
}

// The whole text must be a number in int range: "12" gives 12, "12x" gives def.
int EnvInt(const char* name, int def) {
    const char* text = std::getenv(name);
    if (!text || !*text) return def;
    int value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end ? value : def;
}

Finished RunVarrow(const std::vector<std::string>& args, int seconds) {
    ChildProcess child(VarrowProgram(), args);
    Finished r;
    r.end = child.Wait(ChildProcess::Clock::now() + std::chrono::seconds(seconds));
    r.out = child.Stdout();
    r.err = child.Stderr();
    return r;
}

// Skips blank lines and, unlike StdoutLines, keeps a last line without a newline.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace hardening
