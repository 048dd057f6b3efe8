// The SDL_ttf functions the program calls, forwarded to the library opened late (SdlLateLibrary.h).
#if defined(VARROW_LATE_LIBRARIES)
#include <SDL_ttf.h>

#include "engine/backend/sdl/SdlLateCall.h"

namespace {
// The library tag passed to each forwarder below; the unnamed namespace keeps this short name
// local to the file.
constexpr auto TTF = engine::SdlLateLibrary::Library::Ttf;
}

// Each entry gives the library, return type, name, parameter list and then the same parameters as
// bare arguments, so the last two lists must agree in names and order. A function without
// parameters writes (void) and ().
VARROW_LATE_CALL(TTF, int, TTF_Init, (void), ())
VARROW_LATE_CALL(TTF, void, TTF_Quit, (void), ())
VARROW_LATE_CALL(TTF, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
VARROW_LATE_CALL(TTF, void, TTF_CloseFont, (TTF_Font * font), (font))
VARROW_LATE_CALL(TTF, int, TTF_SetFontSize, (TTF_Font * font, int ptsize), (font, ptsize))
VARROW_LATE_CALL(TTF, void, TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting))
VARROW_LATE_CALL(TTF, void, TTF_SetFontWrappedAlign, (TTF_Font * font, int align), (font, align))
VARROW_LATE_CALL(TTF, SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg),
                 (font, text, fg))
VARROW_LATE_CALL(TTF, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
                 (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength), (font, text, fg, wrapLength))
#endif
