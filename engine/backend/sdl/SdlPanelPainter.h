#pragma once
// Filled rounded rectangles with an optional outline, for panels and buttons. Each corner is a
// small cached texture whose alpha is the pixel's coverage (4 x 4 samples), so the curve looks
// anti-aliased on every renderer; the straight parts are plain filled rectangles. Rectangles are
// snapped to whole pixels so the pieces meet without seams.
#include <map>
#include <utility>

#include "engine/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlPanelPainter {
public:
    explicit SdlPanelPainter(SDL_Renderer* renderer) : renderer(renderer) {}
    ~SdlPanelPainter();
    SdlPanelPainter(const SdlPanelPainter&) = delete;
    SdlPanelPainter& operator=(const SdlPanelPainter&) = delete;

    // Draws a Panel command: dst filled with color, corners of cornerRadius, and outlineWidth
    // pixels of outlineColor inside the edge when its alpha is above 0.
    void Draw(const DrawCommand& panel);

private:
    // The top-left corner of a radius-r disc (ring of width `ring` when > 0), white with coverage
    // alpha; owned by the cache.
    SDL_Texture* Corner(int radius, int ring);
    void DrawCorners(SDL_Texture* corner, int x, int y, int w, int h, int r, Color color);

    SDL_Renderer* renderer;
    std::map<std::pair<int, int>, SDL_Texture*> corners;
};

}  // namespace engine
