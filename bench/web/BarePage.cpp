// The web page's start-up baseline: a bare SDL page built the same way as the game's (the same
// compiler flags, the same HTML page and boot script) that opens the same window (540 x 960,
// resizable, high-DPI aware, the same renderer choice) and presents a cleared frame on every
// animation frame, telling the page after the first one as the game does.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

namespace {
SDL_Renderer* renderer = nullptr;
int frames = 0;

void Frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_SetRenderDrawColor(renderer, 32, 48, 64, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (frames++ == 0) EM_ASM({ if (Module.varrowFirstFrame) Module.varrowFirstFrame(); });
}
}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare page: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare page: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
