#pragma once
// The system clipboard, as far as the game uses it: putting one line of text on it (a daily
// game's share line). Each platform's backend gives one (engine/backend: SDL's on the desktop,
// a recording one headless); an engine without one has no clipboard and says so.
#include <string>

namespace engine {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's text (UTF-8). Returns "" on success, else why it failed.
    virtual std::string SetText(const std::string& text) = 0;
};

}  // namespace engine
