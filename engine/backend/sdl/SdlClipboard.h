#pragma once
// SDL's clipboard (SDL_SetClipboardText): the desktop's own; under SDL's dummy and offscreen video
// drivers SDL keeps the text itself, where SDL_GetClipboardText reads it back. The page uses it
// too until it has one of its own (the browser's asynchronous clipboard or the Web Share API).
#include <string>

#include "engine/Clipboard.h"

namespace engine {

class SdlClipboard : public Clipboard {
public:
    std::string SetText(const std::string& text) override;
    // What SDL holds now ("" when it holds nothing or cannot say).
    static std::string Text();
};

}  // namespace engine
