#pragma once
// Small pictures sharing textures, so a GPU renderer draws a field of them in a few draw calls.
//
// SDL's GPU renderers merge consecutive copies from one texture into one draw call. With a
// texture for each picture, a level's field of 150 different objects costs 150 draw calls a
// frame, which a phone's browser (WebGL) pays for dearly. Here each page is one texture, a grid
// of equal cells; a picture up to CELL - 2 pixels each way takes one cell, ringed by a copy of
// its own edge pixels, so linear filtering at its border reads what a texture of its own (clamped
// to its edge, as SDL's are) would. A freed cell is used again; an empty page is let go.
#include <cstddef>
#include <optional>
#include <vector>

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class SdlAtlas {
public:
    // The field's objects and the icons are pictures of at most 128 px a side, a few slightly
    // more; larger ones (backgrounds) keep textures of their own.
    static constexpr int CELL = 136;
    // Cells a page has each way (at most; fewer when the renderer's textures are smaller).
    static constexpr int COLUMNS = 15;

    struct Place {
        SDL_Texture* texture = nullptr;  // the page
        SDL_Rect area{};                 // the picture's pixels in it
    };

    // renderer is not owned and must outlive this.
    explicit SdlAtlas(SDL_Renderer* renderer);
    ~SdlAtlas();
    SdlAtlas(const SdlAtlas&) = delete;
    SdlAtlas& operator=(const SdlAtlas&) = delete;

    // True when a w x h picture takes a cell.
    static bool Fits(int w, int h) { return w > 0 && h > 0 && w <= CELL - 2 && h <= CELL - 2; }
    // Copies an ARGB8888 picture that Fits into a free cell, making a page when none is free;
    // nullopt when no page can be made or written (the caller gives it a texture of its own).
    std::optional<Place> Add(const SDL_Surface* picture);
    // Frees the cell of a place Add returned.
    void Remove(const Place& place);

    size_t Pages() const { return pages.size(); }
    size_t Pictures() const;
    size_t PixelBytes() const;  // of every page

private:
    struct Page {
        SDL_Texture* texture = nullptr;
        int columns = 0;
        std::vector<bool> used;  // by cell, row by row
        size_t count = 0;        // cells used
    };
    std::optional<Place> Put(Page& page, size_t cell, const SDL_Surface* picture);

    SDL_Renderer* renderer;
    std::vector<Page> pages;
    SDL_Surface* scratch = nullptr;  // one cell's pixels, ring included, while being written
};

}  // namespace engine
