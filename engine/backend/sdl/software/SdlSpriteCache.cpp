/*
 * Turns sprite draw commands into ready 1:1 textures, keyed by picture, rounded size, half-degree
 * angle and flip. Find records a key at first sight and, when it comes up again on the next frame,
 * has Resample size and turn the picture's pixels, then stores the texture with its runs and
 * opacity. Peek and Touch use the same key but never build anything. All of them compare or store
 * the frame counter that EndFrame advances, so EndFrame has to run once after each frame's
 * drawing, or no key would ever count as seen on the frame before.
 */
#include "engine/backend/sdl/software/SdlSpriteCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/backend/sdl/software/SdlCanvas.h"
#include "engine/backend/sdl/SdlTextureCache.h"

namespace engine {
namespace {

constexpr int64_t FORGET_AFTER_FRAMES = 180;
constexpr int MAX_BUILDS_PER_FRAME = 48;  // a fast pan spreads its new sprites over a few frames
constexpr int MAX_SIDE = 1024;          // larger sprites are rare: drawn directly

// True when every pixel of an ARGB8888 surface has full alpha.
bool Opaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface's rows may be padded beyond w
        // pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

struct Px {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0..1
};

// Resamples n pixels at src[i * step] to m pixels at dst[j * dstStep]: area average when
// shrinking, linear interpolation when growing.
void Resample1D(const Px* src, int n, int step, Px* dst, int m, int dstStep) {
    // Source pixels per output pixel: above 1 shrinks, and exactly 1 falls to the interpolating
    // branch, where every sample lands on a source pixel and is copied unchanged.
    const float scale = static_cast<float>(n) / static_cast<float>(m);
    for (int j = 0; j < m; ++j) {
        Px out;
        if (scale > 1) {
            const float a = j * scale, b = (j + 1) * scale;
            // Each source pixel weighs as much as it overlaps the span a..b. Going from 5 pixels
            // to 2, scale is 2.5 and the first output takes weights 1, 1 and 0.5, which the
            // division by scale turns into an average. The i < n test stops a rounded-up b from
            // reading past the end.
            for (int i = static_cast<int>(a); i < n && i < b; ++i) {
                const float w = std::min(b, i + 1.0f) - std::max(a, static_cast<float>(i));
                const Px& p = src[i * step];
                out.r += p.r * w, out.g += p.g * w, out.b += p.b * w, out.a += p.a * w;
            }
            out.r /= scale, out.g /= scale, out.b /= scale, out.a /= scale;
        } else {
            // Pixel centres are lined up, not left edges, and the ends are clamped to the outer
            // pixels. Going from 2 pixels to 4, the samples fall at 0, 0.25, 0.75 and 1.
            const float s = std::clamp((j + 0.5f) * scale - 0.5f, 0.0f, static_cast<float>(n - 1));
            const int i = static_cast<int>(s);
            const int k = std::min(i + 1, n - 1);
            const float t = s - i;
            const Px &p = src[i * step], &q = src[k * step];
            out = {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
        }
        dst[j * dstStep] = out;
    }
}

// Clamped first, since dividing by alpha can land slightly above 1 and the cast to Uint8 would
// then wrap round.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

// Has to mix the same fields that KeyEqual compares. Stored keys are hashed through this overload
// too, so a view finds the entry of its equal Key.
size_t SdlSpriteCache::KeyHash::operator()(const KeyView& k) const {
    size_t h = std::hash<std::string_view>()(k.picture);
    for (int v : {k.w, k.h, k.halfDegrees, k.flip ? 1 : 0}) h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

SdlSpriteCache::SdlSpriteCache(SDL_Renderer* r, SdlTextureCache& p) : renderer(r), pictures(p) {}

SdlSpriteCache::~SdlSpriteCache() {
    for (auto& [key, e] : entries)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

SDL_Surface* SdlSpriteCache::Resample(const SDL_Surface* picture, int w, int h, float degrees, bool flipX) {
    const int sw = picture->w, sh = picture->h;
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return nullptr;
    // Size: rows first, then columns. Each source row is made premultiplied floats only while it
    // is sized, so a big picture is never held whole as floats (a 512 x 512 one would be 4 MB).
    std::vector<Px> src(static_cast<size_t>(sw));
    // wide is the halfway picture: final width w, but still the source's sh rows.
    std::vector<Px> wide(static_cast<size_t>(w * sh)), sized(static_cast<size_t>(w * h));
    for (int y = 0; y < sh; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < sw; ++x) {
            const Uint32 v = row[x];
            const float a = ((v >> 24) & 255) / 255.0f;
            src[static_cast<size_t>(x)] = {((v >> 16) & 255) / 255.0f * a, ((v >> 8) & 255) / 255.0f * a, (v & 255) / 255.0f * a, a};
        }
        Resample1D(src.data(), sw, 1, &wide[static_cast<size_t>(y * w)], w, 1);
    }
    // A step of w walks down one column of these row-by-row arrays.
    for (int x = 0; x < w; ++x) Resample1D(&wide[static_cast<size_t>(x)], sh, w, &sized[static_cast<size_t>(x)], h, w);
    if (flipX)
        for (int y = 0; y < h; ++y) std::reverse(sized.begin() + y * w, sized.begin() + (y + 1) * w);

    // Angle: bilinear samples of the sized picture over the rotated bounding box (transparent
    // outside, which also softens the edges).
    const float rad = degrees * DEG2RAD;
    const float c = std::cos(rad), s = std::sin(rad);
    const bool turned = degrees != 0;
    // The turned rectangle's extent plus 2, which leaves about a pixel on each side for the
    // softened edge. A 60 x 60 sprite at 45 degrees spans 84.85, so the box is 87 wide.
    const int bw = turned ? static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s))) + 2 : w;
    const int bh = turned ? static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c))) + 2 : h;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    auto texel = [&](int x, int y) -> Px {
        if (x < 0 || y < 0 || x >= w || y >= h) return {};
        return sized[static_cast<size_t>(y * w + x)];
    };
    for (int y = 0; y < bh; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < bw; ++x) {
            Px p;
            if (!turned) {
                // Unturned, the output has exactly the sized picture's dimensions, so pixels are
                // taken over without a second filtering.
                p = sized[static_cast<size_t>(y * w + x)];
            } else {
                // Screen y points down, so this turn is clockwise on screen; sample the inverse.
                const float qx = x + 0.5f - bw / 2.0f, qy = y + 0.5f - bh / 2.0f;
                // Positions are measured from both centres so the picture turns about its middle;
                // the final -0.5 changes a pixel-centre position into a texel index.
                const float px = qx * c + qy * s + w / 2.0f - 0.5f, py = -qx * s + qy * c + h / 2.0f - 0.5f;
                const int x0 = static_cast<int>(std::floor(px)), y0 = static_cast<int>(std::floor(py));
                const float tx = px - x0, ty = py - y0;
                const Px a = texel(x0, y0), b = texel(x0 + 1, y0), d = texel(x0, y0 + 1), e = texel(x0 + 1, y0 + 1);
                auto mix = [&](float pa, float pb, float pd, float pe) {
                    return (pa * (1 - tx) + pb * tx) * (1 - ty) + (pd * (1 - tx) + pe * tx) * ty;
                };
                p = {mix(a.r, b.r, d.r, e.r), mix(a.g, b.g, d.g, e.g), mix(a.b, b.b, d.b, e.b), mix(a.a, b.a, d.a, e.a)};
            }
            // Empty pixels are written as 0 here because the step below divides by alpha.
            if (p.a <= 0) {
                row[x] = 0;
                continue;
            }
            // Back to straight alpha, which SDL's blend mode expects since it multiplies by alpha
            // itself. Premultiplied red 0.25 at alpha 0.5 is stored as red 128.
            row[x] = (Uint32(Byte(p.a)) << 24) | (Uint32(Byte(p.r / p.a)) << 16) | (Uint32(Byte(p.g / p.a)) << 8) |
                     Uint32(Byte(p.b / p.a));
        }
    }
    return out;
}

std::optional<SdlSpriteCache::KeyView> SdlSpriteCache::ViewOf(const DrawCommand& c) {
    if (!(c.uv == Rect{0, 0, 1, 1})) return std::nullopt;  // crops change as bars fill: drawn directly
    // Sizes are rounded before they become part of the key, so widths 59.6 and 60.4 share one
    // 60-pixel texture.
    const int w = static_cast<int>(std::lround(c.dst.w)), h = static_cast<int>(std::lround(c.dst.h));
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return std::nullopt;
    // The angle is kept to the nearest half degree and full turns drop out: 359.9 doubles to
    // 719.8, rounds to 720 and becomes 0.
    return KeyView{c.picture, w, h, static_cast<int>(std::lround(c.rotation * 2)) % 720, c.flipX};
}

std::optional<SdlSpriteCache::Ready> SdlSpriteCache::Peek(const DrawCommand& c) const {
    const auto view = ViewOf(c);
    if (!view) return std::nullopt;
    // The look-up takes the view itself, so no string is allocated per sprite.
    const auto it = entries.find(*view);
    if (it == entries.end() || !it->second.texture) return std::nullopt;
    const Entry& e = it->second;
    const float cx = c.dst.x + c.dst.w / 2, cy = c.dst.y + c.dst.h / 2;
    // Placed by the centre, because a turned texture is larger than dst: with dst.x 10 and width
    // 60 the centre is 40, and an 87-pixel texture starts at -4. The runs pointer stays good while
    // other entries are added, since unordered_map doesn't move its elements.
    return Ready{e.texture, static_cast<int>(std::lround(cx - e.w / 2.0f)), static_cast<int>(std::lround(cy - e.h / 2.0f)),
                 e.w, e.h, e.opaque, &e.runs};
}

// An entry without a texture is marked as well, which counts as a sighting for Find on the next
// frame; an unknown key is not added.
void SdlSpriteCache::Touch(const DrawCommand& c) {
    if (const auto view = ViewOf(c))
        if (const auto it = entries.find(*view); it != entries.end()) it->second.lastUsed = frame;
}

bool SdlSpriteCache::CanBeReady(const DrawCommand& c) { return ViewOf(c) && pictures.Pixels(c.picture); }

std::optional<SdlSpriteCache::Ready> SdlSpriteCache::Find(const DrawCommand& c) {
    const auto view = ViewOf(c);
    if (!view) return std::nullopt;
    auto it = entries.find(*view);
    const bool fresh = it == entries.end();
    if (fresh) it = entries.try_emplace(Key{std::string(view->picture), view->w, view->h, view->halfDegrees, view->flip}).first;
    Entry& e = it->second;
    if (!e.texture) {
        // A new entry's lastUsed is 0, which on frame 1 would look like the previous frame, hence
        // the test of fresh. A second command with the same key in the same frame doesn't qualify
        // either, as lastUsed then equals frame.
        const bool seenLastFrame = !fresh && e.lastUsed == frame - 1;
        // A sprite held back by the build limit is still marked, so it stays eligible on the next
        // frame.
        if (!seenLastFrame || builtThisFrame >= MAX_BUILDS_PER_FRAME) {
            // Not (yet) worth a texture of its own; seen now, it qualifies next frame.
            e.lastUsed = frame;
            return std::nullopt;
        }
        const SDL_Surface* pixels = pictures.Pixels(c.picture);
        if (!pixels) return std::nullopt;
        // Uses the key's rounded angle instead of c.rotation, so the texture fits every command
        // that shares the key.
        SDL_Surface* surface = Resample(pixels, view->w, view->h, view->halfDegrees / 2.0f, c.flipX);
        if (surface) {
            e.texture = SdlCanvas::TextureOf(renderer, surface, true);  // the frame layer reads it
            e.w = surface->w;
            e.h = surface->h;
            e.opaque = Opaque(surface);
            // Both the opacity and the runs are read from the surface's pixels, so this comes
            // before the surface is freed.
            e.runs = SdlCanvas::Runs::Of(surface->pixels, surface->pitch, surface->w, surface->h);
            SDL_FreeSurface(surface);
        }
        // Counted even when no texture came out, so failed attempts use up the frame's limit too.
        ++builtThisFrame;
        ++built;
        if (!e.texture) return std::nullopt;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    }
    e.lastUsed = frame;
    const float cx = c.dst.x + c.dst.w / 2, cy = c.dst.y + c.dst.h / 2;
    return Ready{e.texture, static_cast<int>(std::lround(cx - e.w / 2.0f)), static_cast<int>(std::lround(cy - e.h / 2.0f)),
                 e.w, e.h, e.opaque, &e.runs};
}

void SdlSpriteCache::EndFrame() {
    ++frame;
    builtThisFrame = 0;
    // The whole map is walked only on every 60th frame, so an unused entry goes once it is between
    // 181 and 240 frames old. This is the one place where a texture handed out in Ready can be
    // destroyed while the cache lives.
    if (frame % 60 != 0) return;
    for (auto it = entries.begin(); it != entries.end();) {
        if (frame - it->second.lastUsed > FORGET_AFTER_FRAMES) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
