#pragma once
// The engine's log: three levels to stderr, plus an optional capture sink that tests read.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Outside text (a stored value, a name from a data file) as it goes into a log line: in single
    // quotes, at most maxBytes of it (cut at a character, then "... (N bytes)"), with every
    // control character, invisible or direction-changing character and broken UTF-8 byte written
    // as an escape (\n, \x1B, \u202E), so the text can neither end the line, forge another one,
    // drive the terminal nor reorder what follows it.
    static std::string Quote(std::string_view text, size_t maxBytes = 64);

    // Messages below this level are not printed to stderr (they still reach the capture).
    static void SetPrintLevel(LogLevel level);
    static void SetQuiet(bool quiet);  // true: nothing goes to stderr
    static bool Quiet();

    // Everything logged while a capture is alive is kept in it, oldest first.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<LogEntry>& Entries() const { return entries; }
        // True when some entry of that level contains the text.
        bool Contains(std::string_view text, LogLevel level) const;
        bool Contains(std::string_view text) const;
        size_t Count(LogLevel level) const;
        void Clear() { entries.clear(); }

    private:
        friend class Log;
        std::vector<LogEntry> entries;
        Capture* previous;
    };
};

}  // namespace engine
