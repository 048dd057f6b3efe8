// The SDL_image functions the program and its tests call, forwarded to the library opened late
// (SdlLateLibrary.h).
#if defined(VARROW_LATE_LIBRARIES)
#include <SDL_image.h>

#include "engine/backend/sdl/SdlLateCall.h"

namespace {
constexpr auto IMAGE = engine::SdlLateLibrary::Library::Image;
}

VARROW_LATE_CALL(IMAGE, int, IMG_Init, (int flags), (flags))
VARROW_LATE_CALL(IMAGE, SDL_Surface*, IMG_Load, (const char* file), (file))
VARROW_LATE_CALL(IMAGE, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file))
VARROW_LATE_CALL(IMAGE, int, IMG_SavePNG_RW, (SDL_Surface * surface, SDL_RWops* dst, int freedst), (surface, dst, freedst))
#endif
