/*
 * Draws panels with optional fill, outline and rounded corners from plain rectangles and small
 * corner textures. Draw snaps the panel to whole pixels, fills the straight parts, and has
 * DrawCorners mirror one top-left quarter into all four corners. Corner builds that quarter in
 * white once per radius and ring width and keeps it until the painter is destroyed, so the colour
 * is set anew at each draw.
 */
#include "engine/backend/sdl/SdlPanelPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); }

void FillRect(SDL_Renderer* r, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const SDL_Rect rect{x, y, w, h};
    SDL_RenderFillRect(r, &rect);
}

}  // namespace

SdlPanelPainter::~SdlPanelPainter() {
    for (auto& [key, tex] : corners)
        if (tex) SDL_DestroyTexture(tex);
}

SDL_Texture* SdlPanelPainter::Corner(int radius, int ring) {
    const auto key = std::make_pair(radius, ring);
    if (auto it = corners.find(key); it != corners.end()) return it->second;
    // The disc's centre sits at (radius, radius): the corner's inner point.
    std::vector<Uint32> pixels(static_cast<size_t>(radius * radius));
    const float outer = static_cast<float>(radius);
    // A ring keeps only distances from inner to outer: radius 8 with ring 2 covers 6 to 8. Without
    // a ring, -1 lets every distance down to the centre pass.
    const float inner = ring > 0 ? std::max(0.0f, outer - static_cast<float>(ring)) : -1.0f;
    constexpr int SAMPLES = 4;
    for (int py = 0; py < radius; ++py)
        for (int px = 0; px < radius; ++px) {
            int inside = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const float dx = outer - (px + (sx + 0.5f) / SAMPLES);
                    const float dy = outer - (py + (sy + 0.5f) / SAMPLES);
                    const float d = std::sqrt(dx * dx + dy * dy);
                    if (d <= outer && d >= inner) ++inside;
                }
            // Coverage of the 16 sample points becomes alpha, which smooths the curve: 8 inside
            // gives 127.5, rounded to 128.
            const Uint32 alpha = static_cast<Uint32>(std::lround(255.0f * inside / (SAMPLES * SAMPLES)));
            pixels[static_cast<size_t>(py * radius + px)] = (alpha << 24) | 0xFFFFFFu;
        }
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, radius, radius);
    if (tex) {
        SDL_UpdateTexture(tex, nullptr, pixels.data(), radius * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    // A failed creation is stored as null too, so it is not tried again and DrawCorners skips it.
    corners[key] = tex;
    return tex;
}

void SdlPanelPainter::DrawCorners(SDL_Texture* corner, int x, int y, int w, int h, int r, Color color) {
    if (!corner) return;
    SDL_SetTextureColorMod(corner, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(corner, Byte(color.a));
    const SDL_Rect tl{x, y, r, r}, tr{x + w - r, y, r, r}, bl{x, y + h - r, r, r}, br{x + w - r, y + h - r, r, r};
    SDL_RenderCopyEx(renderer, corner, nullptr, &tl, 0, nullptr, SDL_FLIP_NONE);
    SDL_RenderCopyEx(renderer, corner, nullptr, &tr, 0, nullptr, SDL_FLIP_HORIZONTAL);
    SDL_RenderCopyEx(renderer, corner, nullptr, &bl, 0, nullptr, SDL_FLIP_VERTICAL);
    SDL_RenderCopyEx(renderer, corner, nullptr, &br, 0, nullptr,
                     static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
}

void SdlPanelPainter::Draw(const DrawCommand& c) {
    const int x = static_cast<int>(std::lround(c.dst.x));
    const int y = static_cast<int>(std::lround(c.dst.y));
    // Both edges are rounded and then subtracted, so panels that touch share an edge without a
    // gap. With x 10.4 and width 5.2 the edges are 10 and 16, giving 6 pixels where rounding the
    // width alone gives 5.
    const int w = static_cast<int>(std::lround(c.dst.x + c.dst.w)) - x;
    const int h = static_cast<int>(std::lround(c.dst.y + c.dst.h)) - y;
    if (w <= 0 || h <= 0) return;
    // Half the shorter side is the limit, so corners never overlap: a 40 x 20 panel asking for 15
    // gets 10.
    const int r = std::clamp(static_cast<int>(std::lround(c.cornerRadius)), 0, std::min(w, h) / 2);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    if (c.color.a > 0) {
        SDL_SetRenderDrawColor(renderer, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a));
        // The three rectangles and the corners do not overlap, since a translucent colour blended
        // twice would show darker or denser patches.
        FillRect(renderer, x + r, y, w - 2 * r, h);   // the middle column, full height
        FillRect(renderer, x, y + r, r, h - 2 * r);   // left and right between the corners
        FillRect(renderer, x + w - r, y + r, r, h - 2 * r);
        if (r > 0) DrawCorners(Corner(r, 0), x, y, w, h, r, c.color);
    }

    const int ow = std::clamp(static_cast<int>(std::lround(c.outlineWidth)), 0, std::min(w, h) / 2);
    if (c.outlineColor.a <= 0 || ow <= 0) return;
    const Color oc = c.outlineColor;
    SDL_SetRenderDrawColor(renderer, Byte(oc.r), Byte(oc.g), Byte(oc.b), Byte(oc.a));
    if (r == 0) {
        FillRect(renderer, x, y, w, ow);
        FillRect(renderer, x, y + h - ow, w, ow);
        // The sides leave out the rows already covered by the top and bottom bars, again to blend
        // each pixel once.
        FillRect(renderer, x, y + ow, ow, h - 2 * ow);
        FillRect(renderer, x + w - ow, y + ow, ow, h - 2 * ow);
        return;
    }
    FillRect(renderer, x + r, y, w - 2 * r, ow);  // the straight edges between the corners
    FillRect(renderer, x + r, y + h - ow, w - 2 * r, ow);
    FillRect(renderer, x, y + r, ow, h - 2 * r);
    FillRect(renderer, x + w - ow, y + r, ow, h - 2 * r);
    DrawCorners(Corner(r, ow), x, y, w, h, r, oc);
}

}  // namespace engine
