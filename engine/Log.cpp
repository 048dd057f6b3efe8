/*
 * Sends each message to two places: the active capture, which keeps the raw text, and stderr,
 * which gets an escaped copy if the level and the quiet flag allow it. The capture, the print
 * level and the quiet flag are shared by the whole program. Captures nest through their previous
 * pointer, and only the newest receives entries. Quote stands apart from this path: callers use it
 * to prepare outside text before they build a message.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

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

namespace {
// Code points that move or hide text without showing anything: bidirectional marks, embeddings,
// overrides and isolates, zero-width characters, line and paragraph separators, the BOM.
bool Invisible(uint32_t c) {
    // The first range holds the C1 control codes, which some terminals obey like escape sequences.
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

// The length of the well-formed UTF-8 sequence at text[at] and its code point, or 0.
size_t Utf8At(std::string_view text, size_t at, uint32_t& code) {
    // A plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto b = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = b(0);
    size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // Leads from 0xF5 up matched the three-byte case above, so they are turned back into invalid
    // here.
    if (lead >= 0xF5) n = 0;
    // The length check has to come before the loop, which reads the following bytes without one.
    if (n == 0 || at + n > text.size()) return 0;
    // The mask keeps the lead's payload bits: for E2 82 AC, n is 3 and the mask 0x0F, leaving 2;
    // the loop then makes 0x82 and 0x20AC.
    code = lead & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

// The text with control bytes other than line breaks and tabs escaped, and every line after the
// first indented, so no message can look like a line of its own or drive the terminal.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\n    ";
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
            out += ch;
        }
    }
    return out;
}
}  // namespace

std::string Log::Quote(std::string_view text, size_t maxBytes) {
    std::string out = "'";
    size_t at = 0;
    char buf[16];
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        uint32_t code = 0;
        const size_t n = c < 0x80 ? 1 : Utf8At(text, at, code);
        // maxBytes counts bytes of the source, not of the escaped output. A broken byte has n = 0
        // but still uses one. With a limit of 64 and 62 bytes taken, a three-byte character ends
        // the loop whole instead of being split.
        if (at + std::max<size_t>(n, 1) > maxBytes) break;
        if (c < 0x80) {
            // Backslash and quote are escaped too, so a backslash followed by n in the source
            // can't be mistaken for an escaped line break.
            if (c == '\n') out += "\\n";
            else if (c == '\r') out += "\\r";
            else if (c == '\t') out += "\\t";
            else if (c == '\\') out += "\\\\";
            else if (c == '\'') out += "\\'";
            else if (c < 0x20 || c == 0x7F) {
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
            at += 1;
        } else if (n == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
            // Moves on by one byte only, so a valid character right after the broken byte is still
            // recognised.
            at += 1;
        } else if (Invisible(code)) {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(code));
            out += buf;
            at += n;
        } else {
            out.append(text.substr(at, n));
            at += n;
        }
    }
    out += "'";
    // A 100-byte ASCII text at the default limit shows 64 characters, the closing quote and then
    // "... (100 bytes)".
    if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    // Comes before the print filter, so a capture also sees messages that stderr doesn't show.
    if (activeCapture) activeCapture->entries.push_back({level, std::string(text)});
    // Relies on LogLevel being declared from least to most severe.
    if (!quiet && level >= printLevel) {
        const std::string line = Printable(text);
        // Printable has turned any NUL byte into an escape, so %s can't stop early.
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
    }
}

void Log::SetPrintLevel(LogLevel level) { printLevel = level; }
void Log::SetQuiet(bool q) { quiet = q; }
bool Log::Quiet() { return quiet; }

Log::Capture::Capture() : previous(activeCapture) { activeCapture = this; }
// Captures must end in reverse order of creation, as scoped locals do; otherwise activeCapture
// would be set back to the wrong one.
Log::Capture::~Capture() { activeCapture = previous; }

bool Log::Capture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& e : entries)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

bool Log::Capture::Contains(std::string_view text) const {
    // An empty text matches any entry, so the result is then false only when nothing was captured.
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
