#pragma once
// SDL itself: driver choice, the window and its SDL_Renderer, and what the system tells us
// (language, per-user data folder). Owns SDL's lifetime: SDL_Quit runs in the destructor.
//
// Without a display (no DISPLAY / WAYLAND_DISPLAY) or when asked for headless, the video driver
// is set to "dummy" before SDL starts and drawing goes to an offscreen target of the requested
// size on the software renderer, so screenshots still hold real pixels. A window that cannot be
// opened falls back to that as well (one warning line).
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct SdlPlatformOptions {
    bool headless = false;
    int width = 540;   // window points (portrait)
    int height = 960;
    std::string title = "Varrow";
};

class SdlPlatform {
public:
    explicit SdlPlatform(SdlPlatformOptions options = {});
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // False when SDL could not start at all; Error() says why.
    bool Ok() const { return renderer != nullptr; }
    const std::string& Error() const { return error; }

    // True when there is no visible window (asked for, or no display, or the window failed).
    bool Headless() const { return headless; }
    SDL_Window* Window() const { return window; }
    SDL_Renderer* Renderer() const { return renderer; }
    // The renderer's name ("software", "opengl", ...).
    std::string RendererName() const;

    // The size the engine draws at, in pixels: the drawable size (window points times the display
    // scale on high-DPI screens), or the offscreen size.
    int DrawableWidth() const;
    int DrawableHeight() const;
    // Gives the window (points) or the offscreen target (pixels) a new size. False, with one
    // error line, when the offscreen target cannot be made anew (the old one is kept then).
    bool Resize(int width, int height);

    // The first preferred language's code ("tr", "en"); "en" when the system names none.
    static std::string SystemLanguage();
    // The per-user data folder (created if needed, ends with a separator); "" when unavailable,
    // with the reason in problem (nothing is logged: only the caller knows whether it matters).
    static std::string PrefPath(std::string& problem);
    // The folder holding the running program (ends with a separator); "" when SDL cannot tell.
    static std::string ProgramFolder();
    // True when a windowing system is reachable by environment (DISPLAY or WAYLAND_DISPLAY).
    static bool DisplayAvailable();
    // True when no sound server or device is visible, so the dummy audio driver should be used.
    static bool NoSoundDevice();

private:
    bool OpenWindow(const SdlPlatformOptions& options);
    bool OpenOffscreen(const SdlPlatformOptions& options);

    bool headless = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* offscreen = nullptr;  // the render target while headless
    int offscreenWidth = 0;
    int offscreenHeight = 0;
    std::string error;
};

}  // namespace engine
