#pragma once
// A clipboard without a system behind it: keeps the last text put on it, so tests and headless
// runs can read what a share would have copied.
#include <string>

#include "engine/Clipboard.h"

namespace engine {

class HeadlessClipboard : public Clipboard {
public:
    std::string SetText(const std::string& text) override {
        lastText = text;
        ++writes;
        return "";
    }
    std::string lastText;
    int writes = 0;
};

}  // namespace engine
