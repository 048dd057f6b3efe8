#pragma once
// Filled rounded rectangles with an optional outline, for panels and buttons. Each corner is a
// small cached texture whose alpha is the pixel's coverage (4 x 4 samples), so the curve looks
// anti-aliased on every renderer; the straight parts are plain filled rectangles. Rectangles are
// snapped to whole pixels so the pieces meet without seams.
//
// A see-through panel costs a blended fill of every pixel, every frame, which on the software
// renderer is slower than copying a ready picture of it. So a see-through panel drawn on two
// frames in a row with the same size and colours is painted once into a texture of its own
// (the same coverage, fill and outline put together) and copied from then on; a texture unused
// for half a second of drawn frames is dropped, and all of them together hold at most two
// screens' worth of pixels. Sizes that change every frame (a popup's opening tween) are drawn
// directly. Opaque fills need no blending and are written as they are.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

class SdlCanvas;

class SdlPanelPainter {
public:
    // readable: textures the frame layer can read (SdlCanvas).
    explicit SdlPanelPainter(SDL_Renderer* renderer, bool readable = false) : renderer(renderer), readable(readable) {}
    ~SdlPanelPainter();
    SdlPanelPainter(const SdlPanelPainter&) = delete;
    SdlPanelPainter& operator=(const SdlPanelPainter&) = delete;

    // Draws a Panel command: dst filled with color, corners of cornerRadius, and outlineWidth
    // pixels of outlineColor inside the edge when its alpha is above 0. False when it was drawn
    // directly this once and later frames will copy its ready texture instead.
    // With a canvas it is drawn there instead of through the renderer.
    bool Draw(const DrawCommand& panel, SdlCanvas* canvas = nullptr);
    // True when Draw can draw the panel into a canvas: it blends nothing, or has its texture
    // (made now when it is due, as drawing it would).
    bool CanDrawOn(const DrawCommand& panel);
    // The whole pixels Draw covers (empty when none).
    static Rect Placed(const DrawCommand& panel);
    // Marks the panel's texture used this frame without drawing it (it is shown from elsewhere).
    void Touch(const DrawCommand& panel);
    // Call once a frame, after drawing.
    void EndFrame();

    size_t CachedPanels() const { return panels.size(); }
    int PanelsMade() const { return made; }  // panel textures painted so far

private:
    struct Shape {
        int x, y, w, h, r, ow;  // pixels: place, size, corner radius, outline width
        uint32_t fill, outline;  // 0xAARRGGBB
        auto operator<=>(const Shape&) const = default;
    };
    struct Cached {
        SDL_Texture* texture = nullptr;  // nullptr: not made (yet)
        int64_t lastUsed = -2;
        bool refused = false;  // due, but there was no room for it: drawn directly
    };
    static std::optional<Shape> ShapeOf(const DrawCommand& panel);
    static bool SeeThrough(const Shape& s);
    // Coverage (0..255) of the top-left corner's pixels, radius r (ring of width ring when > 0).
    static std::vector<uint8_t> CornerCoverage(int r, int ring);
    SDL_Texture* PanelTexture(const Shape& s);
    // The see-through shape's entry, marked used this frame; its texture is made when it is due
    // (the shape was drawn on the last frame too).
    Cached& Use(const Shape& shape);
    // Frees panel textures until pixels more fit the budget; false when they cannot.
    bool MakeRoom(int64_t pixels);
    void Forget(const Shape& key, Cached& p);
    void DrawDirect(const Shape& s, Color fill, Color outline, SdlCanvas* canvas);
    void Fill(int x, int y, int w, int h, SdlCanvas* canvas);
    void Copy(SDL_Texture* texture, const SDL_Rect& at, SdlCanvas* canvas);

    // The four corners of a radius-r disc (ring of width `ring` when > 0), white with coverage
    // alpha: top left, top right, bottom left, bottom right; owned by the cache.
    using Corners = std::array<SDL_Texture*, 4>;
    const Corners& CornerSet(int radius, int ring);
    void DrawCorners(const Corners& set, int x, int y, int w, int h, int r, Color color, SdlCanvas* canvas);

    SDL_Renderer* renderer;
    bool readable;
    uint8_t fillRgba[4] = {0, 0, 0, 0};  // the colour Fill writes with a canvas (it blends nothing)
    std::map<std::pair<int, int>, Corners> corners;
    std::map<Shape, Cached> panels;  // by size and colours (the place is left out of the key)
    int64_t frame = 0;
    int64_t pixelsHeld = 0;  // of the panel textures
    int made = 0;
};

}  // namespace engine
