/*
 * Packs small pictures into the cells of shared page textures and frees those cells again. Add
 * finds a page with room or makes one, then Put builds the ringed picture in a scratch surface
 * reused by each write and uploads it. The Place handed back is all that Remove has to find the
 * cell by, so a caller must return it unchanged.
 */
#include "engine/backend/sdl/SdlAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

SdlAtlas::SdlAtlas(SDL_Renderer* r) : renderer(r) {}

SdlAtlas::~SdlAtlas() {
    for (Page& p : pages) SDL_DestroyTexture(p.texture);
    if (scratch) SDL_FreeSurface(scratch);
}

size_t SdlAtlas::Pictures() const {
    size_t n = 0;
    for (const Page& p : pages) n += p.count;
    return n;
}

size_t SdlAtlas::PixelBytes() const {
    size_t bytes = 0;
    // Whole pages count, free cells included: 15 columns give 2040 * 2040 * 4 = 16646400 bytes.
    for (const Page& p : pages) bytes += static_cast<size_t>(p.columns) * CELL * p.columns * CELL * 4;
    return bytes;
}

std::optional<SdlAtlas::Place> SdlAtlas::Add(const SDL_Surface* picture) {
    // Put copies raw rows at 4 bytes a pixel into a one-cell surface, so another format or a
    // larger picture must be turned away here.
    if (!picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888 || !Fits(picture->w, picture->h)) return std::nullopt;
    for (Page& p : pages)
        if (p.count < p.used.size()) {
            // The find cannot miss, because count equals the number of true entries in used.
            const size_t cell = static_cast<size_t>(std::find(p.used.begin(), p.used.end(), false) - p.used.begin());
            return Put(p, cell, picture);
        }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return std::nullopt;
    int side = std::min(info.max_texture_width, info.max_texture_height);
    if (side <= 0) side = COLUMNS * CELL;  // no limit stated
    // A limit of 1024 gives 1024 / 136 = 7 columns, so 49 cells.
    const int columns = std::min(COLUMNS, side / CELL);
    if (columns < 2) return std::nullopt;  // a page for one picture would gain nothing
    Page page;
    page.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, columns * CELL, columns * CELL);
    if (!page.texture) return std::nullopt;
    SDL_SetTextureBlendMode(page.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page.texture, SDL_ScaleModeLinear);
    page.columns = columns;
    page.used.assign(static_cast<size_t>(columns) * columns, false);
    pages.push_back(std::move(page));
    return Put(pages.back(), 0, picture);
}

std::optional<SdlAtlas::Place> SdlAtlas::Put(Page& page, size_t cell, const SDL_Surface* picture) {
    const int w = picture->w, h = picture->h;
    if (!scratch) scratch = SDL_CreateRGBSurfaceWithFormat(0, CELL, CELL, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!scratch) return std::nullopt;
    // The picture at (1, 1), its first and last rows and columns copied once more around it.
    const auto* src = static_cast<const Uint8*>(picture->pixels);
    auto* dst = static_cast<Uint8*>(scratch->pixels);
    const size_t row = static_cast<size_t>(w) * 4;
    // Rows -1 and h clamp to the first and last picture rows, which fills the ring's corners too.
    for (int y = -1; y <= h; ++y) {
        const Uint8* from = src + static_cast<ptrdiff_t>(std::clamp(y, 0, h - 1)) * picture->pitch;
        Uint8* to = dst + static_cast<ptrdiff_t>(y + 1) * scratch->pitch;
        std::memcpy(to + 4, from, row);
        std::memcpy(to, from, 4);
        std::memcpy(to + 4 + row, from + row - 4, 4);
    }
    const int cx = static_cast<int>(cell % static_cast<size_t>(page.columns)) * CELL;
    const int cy = static_cast<int>(cell / static_cast<size_t>(page.columns)) * CELL;
    // Only this rectangle is uploaded, so what a larger picture left in scratch stays out of the
    // page.
    const SDL_Rect ring{cx, cy, w + 2, h + 2};
    if (SDL_UpdateTexture(page.texture, &ring, scratch->pixels, scratch->pitch) != 0) return std::nullopt;
    // Marked only after the upload succeeded, so a failed write leaves the cell free.
    page.used[cell] = true;
    ++page.count;
    return Place{page.texture, {cx + 1, cy + 1, w, h}};
}

void SdlAtlas::Remove(const Place& place) {
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        if (it->texture != place.texture) continue;
        // The 1 pixel ring offset drops out in the division: area (273, 137) with 15 columns gives
        // 1 * 15 + 2 = cell 17.
        const size_t cell = static_cast<size_t>(place.area.y / CELL) * static_cast<size_t>(it->columns) +
                            static_cast<size_t>(place.area.x / CELL);
        if (cell < it->used.size() && it->used[cell]) {
            it->used[cell] = false;
            --it->count;
        }
        if (it->count == 0) {
            SDL_DestroyTexture(it->texture);
            pages.erase(it);
        }
        return;
    }
}

}  // namespace engine
