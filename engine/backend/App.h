#pragma once
// The platform's application host, chosen when the game is built: the SDL loop on desktops and
// phones, the browser's frame callback in a web page. Both take the same options and calls.
#ifdef __EMSCRIPTEN__
#include "engine/backend/web/WebApp.h"
namespace engine {
using App = WebApp;
}
#else
#include "engine/backend/sdl/SdlApp.h"
namespace engine {
using App = SdlApp;
}
#endif
