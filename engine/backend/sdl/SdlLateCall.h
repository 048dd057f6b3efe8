#pragma once
// Defines the C function NAME, declared by its library's header, as a call of the library's own
// NAME, found at the first call (see SdlLateLibrary.h). PARAMS and ARGS are the parameter list
// and the same names as arguments: VARROW_LATE_CALL(Library::Ttf, int, TTF_Init, (void), ()).
#include <SDL.h>

#include "engine/backend/sdl/SdlLateLibrary.h"

#define VARROW_LATE_CALL(LIBRARY, RET, NAME, PARAMS, ARGS)                                         \
    extern "C" RET SDLCALL NAME PARAMS {                                                           \
        using Fn = RET(SDLCALL*) PARAMS;                                                           \
        static const Fn fn = reinterpret_cast<Fn>(::engine::SdlLateLibrary::Function(LIBRARY, #NAME)); \
        return fn ARGS;                                                                            \
    }
