/*
 * Routes each message through Write, which hands a copy to the newest live capture and then prints
 * it to stderr if the quiet flag and print level allow. The active capture, level and flag are
 * file-wide state shared by all callers.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {
namespace {
Log::Capture* activeCapture = nullptr;
LogLevel printLevel = LogLevel::Info;
bool quiet = false;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    if (activeCapture) activeCapture->entries.push_back({level, std::string(text)});
    if (!quiet && level >= printLevel) {
        // A string_view need not end in a zero byte, so the precision bounds the read; printf
        // takes it as an int, hence the cast.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetPrintLevel(LogLevel level) { printLevel = level; }
void Log::SetQuiet(bool q) { quiet = q; }
bool Log::Quiet() { return quiet; }

// While a nested capture lives, the outer one receives nothing. Captures must end in reverse order
// of creation, or activeCapture would be restored to one already gone.
Log::Capture::Capture() : previous(activeCapture) { activeCapture = this; }
Log::Capture::~Capture() { activeCapture = previous; }

bool Log::Capture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& e : entries)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

bool Log::Capture::Contains(std::string_view text) const {
    for (const auto& e : entries)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

size_t Log::Capture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : entries) n += e.level == level;
    return n;
}

}  // namespace engine
