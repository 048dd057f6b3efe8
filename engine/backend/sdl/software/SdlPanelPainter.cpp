/*
 * Draws rounded, outlined panels either piece by piece or, for see-through ones, as a single
 * ready-made texture that needs one copy. ShapeOf turns a command into whole pixels, Use looks up
 * or builds the texture for that shape, and Draw copies it or falls back to DrawDirect. A texture
 * is built only when a shape comes back on the next frame, so the frame counter that EndFrame
 * advances drives both building and dropping. MakeRoom and Forget keep pixelsHeld equal to the
 * area of the panel textures that exist.
 */
#include "engine/backend/sdl/software/SdlPanelPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/backend/sdl/software/SdlCanvas.h"

namespace engine {
namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); }

uint32_t Argb(Color c) {
    return (uint32_t(Byte(c.a)) << 24) | (uint32_t(Byte(c.r)) << 16) | (uint32_t(Byte(c.g)) << 8) | uint32_t(Byte(c.b));
}


// A texture unused this many drawn frames is dropped.
constexpr int64_t FORGET_AFTER_FRAMES = 30;
// The panel textures together hold at most this many screens' worth of pixels; past that the
// least recently used go first, and a panel that still does not fit is drawn directly.
constexpr int64_t SCREENS_OF_PIXELS = 2;

}  // namespace

SdlPanelPainter::~SdlPanelPainter() {
    for (auto& [key, set] : corners)
        for (SDL_Texture* tex : set)
            if (tex) SDL_DestroyTexture(tex);
    for (auto& [key, p] : panels)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

// Gives the top left corner's coverage, 0 to 255 a pixel, from 4 x 4 sample points in each. With
// ring 0 it is the filled quarter disc, otherwise only the band of that width along its edge. A
// radius of 0 gives an empty vector.
std::vector<uint8_t> SdlPanelPainter::CornerCoverage(int radius, int ring) {
    // The disc's centre sits at (radius, radius): the corner's inner point.
    std::vector<uint8_t> coverage(static_cast<size_t>(radius * radius));
    const float outer = static_cast<float>(radius);
    // At -1 the inner test passes for every sample, so the disc is filled. A ring as wide as the
    // radius or wider gives 0, which fills it as well.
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
            // A pixel with 8 of its 16 samples inside gets 127.5, rounded to 128.
            coverage[static_cast<size_t>(py * radius + px)] =
                static_cast<uint8_t>(std::lround(255.0f * inside / (SAMPLES * SAMPLES)));
        }
    return coverage;
}

// The four corner textures for a radius and ring, made on first request and then kept until the
// painter is destroyed. A texture that could not be made is stored as null and not tried again;
// DrawCorners skips it.
const SdlPanelPainter::Corners& SdlPanelPainter::CornerSet(int radius, int ring) {
    const auto key = std::make_pair(radius, ring);
    if (auto it = corners.find(key); it != corners.end()) return it->second;
    // Each corner turned its own way once, so drawing one is a plain copy (a flipped copy on the
    // software renderer makes a flipped picture every time).
    const std::vector<uint8_t> coverage = CornerCoverage(radius, ring);
    std::vector<Uint32> pixels(coverage.size());
    Corners set{};
    for (int k = 0; k < 4; ++k) {
        // Bit 0 of k means right and bit 1 means bottom, so the order is top left, top right,
        // bottom left, bottom right. DrawCorners lists its rectangles in the same order.
        const bool right = k & 1, bottom = k & 2;
        for (int y = 0; y < radius; ++y)
            for (int x = 0; x < radius; ++x) {
                // The coverage is the top left corner's, so the others read it mirrored: with
                // radius 8, x = 0 of a right corner reads column 7.
                const int sx = right ? radius - 1 - x : x, sy = bottom ? radius - 1 - y : y;
                // White, with the coverage as alpha, so that one set serves any colour through
                // colour and alpha modulation.
                pixels[static_cast<size_t>(y * radius + x)] = (Uint32(coverage[static_cast<size_t>(sy * radius + sx)]) << 24) | 0xFFFFFFu;
            }
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, radius, radius);
        if (tex) {
            SDL_UpdateTexture(tex, nullptr, pixels.data(), radius * 4);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
        set[static_cast<size_t>(k)] = tex;
    }
    return corners[key] = set;
}

// Without a canvas the colour is the renderer's current draw colour, so setColor in DrawDirect
// must have run first. Empty strips are normal: a panel whose radius is half its width has no
// middle column.
void SdlPanelPainter::Fill(int x, int y, int w, int h, SdlCanvas* canvas) {
    if (w <= 0 || h <= 0) return;
    const SDL_Rect rect{x, y, w, h};
    if (canvas)
        canvas->Fill(rect, fillRgba[0], fillRgba[1], fillRgba[2], fillRgba[3]);
    else
        SDL_RenderFillRect(renderer, &rect);
}

void SdlPanelPainter::Copy(SDL_Texture* texture, const SDL_Rect& at, SdlCanvas* canvas) {
    if (canvas)
        canvas->Copy(texture, at);
    else
        SDL_RenderCopy(renderer, texture, nullptr, &at);
}

void SdlPanelPainter::DrawCorners(const Corners& set, int x, int y, int w, int h, int r, Color color, SdlCanvas* canvas) {
    const SDL_Rect at[4] = {{x, y, r, r}, {x + w - r, y, r, r}, {x, y + h - r, r, r}, {x + w - r, y + h - r, r, r}};
    for (size_t k = 0; k < 4; ++k) {
        if (!set[k]) continue;
        // The set is shared by all panels of this radius and ring, so the tint left by the
        // previous one must be replaced on each draw.
        SDL_SetTextureColorMod(set[k], Byte(color.r), Byte(color.g), Byte(color.b));
        SDL_SetTextureAlphaMod(set[k], Byte(color.a));
        Copy(set[k], at[k], canvas);
    }
}

// Builds the panel at the origin, ignoring s.x and s.y, so that one texture fits any position. The
// caller adds its area to pixelsHeld.
SDL_Texture* SdlPanelPainter::PanelTexture(const Shape& s) {
    // What the direct drawing leaves, as one layer: the fill's coverage times its alpha, then the
    // outline's over it ("over" compositing of two straight-alpha layers).
    const int w = s.w, h = s.h, r = s.r, ow = s.ow;
    const std::vector<uint8_t> disc = r > 0 ? CornerCoverage(r, 0) : std::vector<uint8_t>{};
    const std::vector<uint8_t> ring = r > 0 && ow > 0 ? CornerCoverage(r, ow) : std::vector<uint8_t>{};
    // With no outline width oa stays 0, which also keeps the empty ring vector from being read
    // below.
    const uint32_t fa = s.fill >> 24, oa = ow > 0 ? s.outline >> 24 : 0;
    std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const bool inCorner = r > 0 && (px < r || px >= w - r) && (py < r || py >= h - r);
            // Distances from the nearer edges fold all four corners onto the top left one: with w
            // = 20 and r = 4, px = 19 gives cx = 0. They serve as an index only inside a corner.
            const int cx = px < r ? px : w - 1 - px, cy = py < r ? py : h - 1 - py;
            const size_t ci = inCorner ? static_cast<size_t>(cy * r + cx) : 0;
            const uint32_t fillCover = inCorner ? disc[ci] : 255;
            uint32_t outlineCover = 0;
            if (oa > 0) {
                if (inCorner)
                    outlineCover = ring[ci];
                else if (px < ow || px >= w - ow || py < ow || py >= h - ow)
                    outlineCover = 255;
            }
            // The fill shows only through what the outline leaves: where ao is 255 the fill adds
            // nothing and the pixel is opaque.
            const uint32_t af = fillCover * fa / 255, ao = outlineCover * oa / 255;
            const uint32_t a = ao + af * (255 - ao) / 255;
            // Nothing is visible here, and the channels below divide by a.
            if (a == 0) {
                pixels[static_cast<size_t>(py * w + px)] = 0;
                continue;
            }
            auto channel = [&](int shift) {
                const uint32_t f = (s.fill >> shift) & 0xFF, o = (s.outline >> shift) & 0xFF;
                return (o * ao + f * af * (255 - ao) / 255 + a / 2) / a;
            };
            pixels[static_cast<size_t>(py * w + px)] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++made;
    return tex;
}

std::optional<SdlPanelPainter::Shape> SdlPanelPainter::ShapeOf(const DrawCommand& c) {
    const int x = static_cast<int>(std::lround(c.dst.x));
    const int y = static_cast<int>(std::lround(c.dst.y));
    // The edges are rounded, not the size, so panels that share an edge still touch: x = 10.4 with
    // width 20.3 ends at 30.7, giving pixels 10 to 31 and a width of 21.
    const int w = static_cast<int>(std::lround(c.dst.x + c.dst.w)) - x;
    const int h = static_cast<int>(std::lround(c.dst.y + c.dst.h)) - y;
    if (w <= 0 || h <= 0) return std::nullopt;
    // At most half the shorter side, so the corner squares cannot overlap.
    const int r = std::clamp(static_cast<int>(std::lround(c.cornerRadius)), 0, std::min(w, h) / 2);
    const int ow = c.outlineColor.a > 0 ? std::clamp(static_cast<int>(std::lround(c.outlineWidth)), 0, std::min(w, h) / 2) : 0;
    // Invisible colours become 0, so shapes that differ only in an unseen colour share one cache
    // entry.
    return Shape{x, y, w, h, r, ow, c.color.a > 0 ? Argb(c.color) : 0u, ow > 0 ? Argb(c.outlineColor) : 0u};
}

bool SdlPanelPainter::SeeThrough(const Shape& s) { return (s.fill >> 24) != 255 || (s.ow > 0 && (s.outline >> 24) != 255); }

Rect SdlPanelPainter::Placed(const DrawCommand& c) {
    const auto shape = ShapeOf(c);
    if (!shape) return {};
    return {static_cast<float>(shape->x), static_cast<float>(shape->y), static_cast<float>(shape->w), static_cast<float>(shape->h)};
}

// Marks a known panel as used this frame without drawing it, so that EndFrame keeps it and
// MakeRoom does not pick it. A shape not met before gets no entry.
void SdlPanelPainter::Touch(const DrawCommand& c) {
    auto shape = ShapeOf(c);
    if (!shape || !SeeThrough(*shape)) return;
    shape->x = shape->y = 0;
    if (auto it = panels.find(*shape); it != panels.end()) it->second.lastUsed = frame;
}

// Finds the shape's entry whatever its position, and builds its texture on the second of two
// frames in a row. First met on frame 10 it has none; met again on 11 it is built, but met next on
// 12 it must wait for 13. A panel that changes size each frame thus never costs a texture.
SdlPanelPainter::Cached& SdlPanelPainter::Use(const Shape& shape) {
    Shape key = shape;
    key.x = key.y = 0;
    auto [it, fresh] = panels.try_emplace(key);
    Cached& p = it->second;
    // A second call in the same frame finds lastUsed equal to frame and does not try again, so
    // CanDrawOn and Draw get the same answer.
    if (!p.texture && !fresh && p.lastUsed == frame - 1) {
        if (MakeRoom(int64_t(shape.w) * shape.h)) {
            p.texture = PanelTexture(key);
            if (p.texture) pixelsHeld += int64_t(shape.w) * shape.h;
        }
        p.refused = !p.texture;
    }
    p.lastUsed = frame;
    return p;
}

// Asking counts as use and may build the texture, just as Draw would. A see-through panel still
// without one gives false, because DrawDirect would have to blend its fills.
bool SdlPanelPainter::CanDrawOn(const DrawCommand& c) {
    const auto shape = ShapeOf(c);
    if (!shape || !SeeThrough(*shape)) return true;
    const Cached& p = Use(*shape);
    return p.texture && SdlCanvas::CanCopy(p.texture, {shape->x, shape->y, shape->w, shape->h});
}

// Returns whether later frames would draw the panel the same way. A see-through panel met for the
// first time gives false, since its texture may be ready on the next frame.
bool SdlPanelPainter::Draw(const DrawCommand& c, SdlCanvas* canvas) {
    const auto found = ShapeOf(c);
    if (!found) return true;
    const Shape& shape = *found;
    // Opaque fills blend nothing: drawn directly, they cost little.
    bool settled = true;
    if (SeeThrough(shape)) {
        const Cached& p = Use(shape);
        if (p.texture) {
            const SDL_Rect at{shape.x, shape.y, shape.w, shape.h};
            Copy(p.texture, at, canvas);
            return true;
        }
        settled = p.refused;  // no texture even though it was due: drawn directly from now on
    }
    DrawDirect(shape, c.color, c.outlineColor, canvas);
    return settled;
}

void SdlPanelPainter::DrawDirect(const Shape& s, Color fill, Color outline, SdlCanvas* canvas) {
    const int x = s.x, y = s.y, w = s.w, h = s.h, r = s.r, ow = s.ow;
    // With a canvas only opaque fills come here (see CanDrawOn), which write their colour as is.
    auto setColor = [&](Color c, uint32_t argb) {
        SDL_SetRenderDrawBlendMode(renderer, (argb >> 24) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
        fillRgba[0] = Byte(c.r), fillRgba[1] = Byte(c.g), fillRgba[2] = Byte(c.b), fillRgba[3] = Byte(c.a);
    };
    if ((s.fill >> 24) > 0) {
        // A fully opaque fill is written without blending: the same pixels, much faster.
        setColor(fill, s.fill);
        // The three strips and four corners do not overlap, so a see-through fill is blended once
        // per pixel. For 100 x 40 with r = 10 they are 80 x 40 in the middle and 10 x 20 at each
        // side.
        Fill(x + r, y, w - 2 * r, h, canvas);  // the middle column, full height
        Fill(x, y + r, r, h - 2 * r, canvas);  // left and right between the corners
        Fill(x + w - r, y + r, r, h - 2 * r, canvas);
        if (r > 0) DrawCorners(CornerSet(r, 0), x, y, w, h, r, fill, canvas);
    }
    if (ow <= 0) return;
    setColor(outline, s.outline);
    if (r == 0) {
        Fill(x, y, w, ow, canvas);
        Fill(x, y + h - ow, w, ow, canvas);
        // The sides start below the top strip and stop above the bottom one, otherwise a
        // see-through outline would be darker or denser where they cross.
        Fill(x, y + ow, ow, h - 2 * ow, canvas);
        Fill(x + w - ow, y + ow, ow, h - 2 * ow, canvas);
        return;
    }
    Fill(x + r, y, w - 2 * r, ow, canvas);  // the straight edges between the corners
    Fill(x + r, y + h - ow, w - 2 * r, ow, canvas);
    Fill(x, y + r, ow, h - 2 * r, canvas);
    Fill(x + w - ow, y + r, ow, h - 2 * r, canvas);
    DrawCorners(CornerSet(r, ow), x, y, w, h, r, outline, canvas);
}

// Makes sure that many more pixels fit the budget, dropping older textures if needed. On a 1080 x
// 1920 output the budget is 4,147,200 pixels. It may have dropped some textures even when it
// returns false.
bool SdlPanelPainter::MakeRoom(int64_t pixels) {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) return false;
    const int64_t budget = SCREENS_OF_PIXELS * ow * oh;
    // Larger than the whole budget: refused before anything is dropped in vain.
    if (pixels > budget) return false;
    while (pixelsHeld + pixels > budget) {
        // The least recently used texture not drawn this frame goes.
        auto victim = panels.end();
        // Textures used this frame are spared, as CanDrawOn may already have answered true for one
        // that Draw has yet to copy.
        for (auto it = panels.begin(); it != panels.end(); ++it)
            if (it->second.texture && it->second.lastUsed < frame &&
                (victim == panels.end() || it->second.lastUsed < victim->second.lastUsed))
                victim = it;
        if (victim == panels.end()) return false;
        Forget(victim->first, victim->second);
    }
    return true;
}

// Only the texture goes; the entry stays, so MakeRoom's caller keeps a valid reference and the
// shape can be built again by the same rule in Use.
void SdlPanelPainter::Forget(const Shape& key, Cached& p) {
    if (!p.texture) return;
    SDL_DestroyTexture(p.texture);
    p.texture = nullptr;
    pixelsHeld -= int64_t(key.w) * key.h;
}

// Must run once per drawn frame: without the step in frame, Use would not see a shape as coming
// from the previous one.
void SdlPanelPainter::EndFrame() {
    ++frame;
    for (auto it = panels.begin(); it != panels.end();) {
        // A shape last used on frame 10 goes at the end of frame 40, after 30 frames without use,
        // whether or not it has a texture.
        if (frame - it->second.lastUsed > FORGET_AFTER_FRAMES) {
            Forget(it->first, it->second);
            it = panels.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
