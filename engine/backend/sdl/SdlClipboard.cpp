/*
 * Puts text on SDL's clipboard, giving back an error message or an empty string, and reads it
 * back.
 */
#include "engine/backend/sdl/SdlClipboard.h"

#include <SDL.h>

namespace engine {

std::string SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) return std::string("SDL_SetClipboardText: ") + SDL_GetError();
    return "";
}

std::string SdlClipboard::Text() {
    char* held = SDL_GetClipboardText();
    std::string text = held ? held : "";
    SDL_free(held);
    return text;
}

}  // namespace engine
