#include "engine/backend/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <filesystem>

#include "engine/Log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {
namespace {

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The largest frame drawn without a display: a software frame of 4096 x 4096 is 64 MB, and no
// screen the game is played on needs more.
constexpr int MAX_OFFSCREEN_SIDE = 4096;

// Cuts width x height to at most maxW x maxH (a bound of 0 leaves that side alone), with one
// line saying what was asked for and what is used.
void CapSize(int& width, int& height, int maxW, int maxH, const char* why) {
    const int w = maxW > 0 ? std::min(width, maxW) : width;
    const int h = maxH > 0 ? std::min(height, maxH) : height;
    if (w == width && h == height) return;
    Log::Warning("SdlPlatform: a " + std::to_string(width) + " x " + std::to_string(height) + " window is larger than " +
                 why + "; using " + std::to_string(w) + " x " + std::to_string(h));
    width = w;
    height = h;
}

int MaxTextureWidth(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.max_texture_width : 0;
}

int MaxTextureHeight(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.max_texture_height : 0;
}

}  // namespace

bool SdlPlatform::DisplayAvailable() {
#if defined(__linux__) || defined(__FreeBSD__)
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
#else
    return true;  // desktops and phones elsewhere always have a screen
#endif
}

bool SdlPlatform::NoSoundDevice() {
#if defined(__linux__)
    if (EnvSet("PULSE_SERVER")) return false;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        std::error_code ec;
        const std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return false;
    }
    std::error_code ec;
    return !std::filesystem::is_directory("/dev/snd", ec);
#else
    return false;
#endif
}

SdlPlatform::SdlPlatform(SdlPlatformOptions options) : headless(options.headless || !DisplayAvailable()) {
#if defined(__GLIBC__)
    // Pictures are decoded on worker threads, and glibc gives each thread a heap of its own that
    // keeps the freed decoding scratch resident (about 1 MB a worker). The main thread's heap
    // and one shared by the rest hold the same at a fraction of the memory.
    mallopt(M_ARENA_MAX, 2);
    // Pictures and texts of 64 KB and more get pages of their own, given back when freed. Left
    // alone, glibc raises this bound to the largest block ever freed (a screen-sized layer), and
    // textures made and dropped screen after screen then leave holes in the heap that stay resident.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    // Chosen explicitly: left alone, SDL would try Wayland/X11 and ALSA and fail noisily.
    if (headless) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (headless || NoSoundDevice()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Touches arrive as touches and the mouse as the mouse; neither is synthesised from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SIGTERM and SIGINT are the main loop's (StopSignal), so a stopped run can say so.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    // SDL learns the CPU's features the first time it is asked, without a lock: asked first by a
    // picture-decoding worker and the main thread at once, the main thread can read "no SSE2"
    // and SDL's audio then has no sample converters, so every clip fails to load. Ask here, before
    // any worker runs.
    SDL_HasSSE2();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (!headless) {
            Log::Warning(std::string("SdlPlatform: no display (") + SDL_GetError() + "), running headless");
            headless = true;
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SdlPlatform: SDL_Init failed: ") + SDL_GetError();
            Log::Error(error);
            return;
        }
    }
    if (!headless && !OpenWindow(options)) {
        Log::Warning("SdlPlatform: " + error + ", running headless");
        error.clear();
        headless = true;
    }
    if (headless && !OpenOffscreen(options)) Log::Error(error);
}

SdlPlatform::~SdlPlatform() {
    if (offscreen) SDL_DestroyTexture(offscreen);
    offscreen = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

bool SdlPlatform::OpenWindow(const SdlPlatformOptions& options) {
    SdlPlatformOptions o = options;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) CapSize(o.width, o.height, usable.w, usable.h, "the display");
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Vsync where the driver has it; the loop also paces itself, so a driver without it idles too.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

bool SdlPlatform::OpenOffscreen(const SdlPlatformOptions& options) {
    SdlPlatformOptions o = options;
    CapSize(o.width, o.height, MAX_OFFSCREEN_SIDE, MAX_OFFSCREEN_SIDE, "a frame drawn without a display");
    if (!window) window = SDL_CreateWindow(o.title.c_str(), 0, 0, o.width, o.height, SDL_WINDOW_HIDDEN);
    if (!window) {
        error = std::string("SdlPlatform: cannot create the offscreen window: ") + SDL_GetError();
        return false;
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        error = std::string("SdlPlatform: cannot create the software renderer: ") + SDL_GetError();
        return false;
    }
    CapSize(o.width, o.height, MaxTextureWidth(renderer), MaxTextureHeight(renderer), "the renderer supports");
    offscreen = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, o.width, o.height);
    if (!offscreen || SDL_SetRenderTarget(renderer, offscreen) != 0) {
        error = std::string("SdlPlatform: cannot create the offscreen target: ") + SDL_GetError();
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        return false;
    }
    offscreenWidth = o.width;
    offscreenHeight = o.height;
    return true;
}

bool SdlPlatform::Resize(int width, int height) {
    if (width <= 0 || height <= 0 || !renderer) return false;
    if (!offscreen) {
        if (window) SDL_SetWindowSize(window, width, height);
        return window != nullptr;
    }
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target || SDL_SetRenderTarget(renderer, target) != 0) {
        Log::Error(std::string("SdlPlatform: cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                   " offscreen target: " + SDL_GetError());
        if (target) SDL_DestroyTexture(target);
        SDL_SetRenderTarget(renderer, offscreen);
        return false;
    }
    SDL_DestroyTexture(offscreen);
    offscreen = target;
    offscreenWidth = width;
    offscreenHeight = height;
    return true;
}

std::string SdlPlatform::RendererName() const {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return "none";
    return info.name;
}

int SdlPlatform::DrawableWidth() const {
    if (offscreen) return offscreenWidth;
    int w = 0, h = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return w;
}

int SdlPlatform::DrawableHeight() const {
    if (offscreen) return offscreenHeight;
    int w = 0, h = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return h;
}

std::string SdlPlatform::SystemLanguage() {
    std::string code = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language && *locales[0].language) code = locales[0].language;
        SDL_free(locales);
    }
    return code;
}

std::string SdlPlatform::PrefPath(std::string& problem) {
    // The XDG rule SDL does not apply: an empty or relative XDG_DATA_HOME is ignored (SDL would put
    // the store at "/tarnwick/varrow/" or under the current folder), and the default is used.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] != '/') {
        if (*xdg) Log::Warning(std::string("SdlPlatform: XDG_DATA_HOME '") + xdg + "' is not an absolute path; it is ignored");
        ::unsetenv("XDG_DATA_HOME");
    }
    char* p = SDL_GetPrefPath("tarnwick", "varrow");
    if (!p) {
        problem = SDL_GetError();
        if (problem.empty()) problem = "SDL found none";
        return "";
    }
    std::string path = p;
    SDL_free(p);
    return path;
}

std::string SdlPlatform::ProgramFolder() {
    char* p = SDL_GetBasePath();
    if (!p) return "";
    std::string path = p;
    SDL_free(p);
    return path;
}

}  // namespace engine
