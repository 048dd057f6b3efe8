#include "engine/backend/sdl/software/SdlCanvas.h"

#include <SDL.h>

#include "engine/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VARROW_CANVAS_AVX2 1
#endif

namespace engine {
namespace {

// SDL's blend of one pixel: at alpha 0 the destination stays, at 255 the source replaces it, and
// between, each channel is (s * a >> 8) + (d * (255 - a) >> 8), the alpha channel's source being
// 255.
inline uint32_t BlendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t na = 255 - a;
    s |= 0xFF000000u;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= (((sc * a) >> 8) + ((dc * na) >> 8)) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Two pixels' channels (16 bits each, unpacked) blended with their alphas broadcast per pixel.
inline __m128i BlendHalf(__m128i s, __m128i d, __m128i a) {
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, a), 8), _mm_srli_epi16(_mm_mullo_epi16(d, na), 8));
}
#endif

// x / 255 for x up to 255 * 255, as SDL's integer division gives it.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's blend of one modulated pixel: the source tinted and faded by mod (0xAARRGGBB), then
// premultiplied, then laid over the destination, each step divided by 255 and rounded down.
inline uint32_t ModulatePixel(uint32_t s, uint32_t d, uint32_t mod) {
    const uint32_t a = Div255((s >> 24) * (mod >> 24));
    uint32_t out = Div255(a * 255 + (255 - a) * (d >> 24)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = Div255(Div255(((s >> shift) & 0xFF) * ((mod >> shift) & 0xFF)) * a);
        out |= (c + Div255((255 - a) * ((d >> shift) & 0xFF))) << shift;
    }
    return out;
}

#if defined(__SSE2__)
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
// Two unpacked pixels (16-bit channels, alpha in lanes 3 and 7) modulated and laid over d.
inline __m128i ModulateHalf(__m128i s, __m128i d, __m128i mod) {
    const __m128i m = Div255(_mm_mullo_epi16(s, mod));
    __m128i a = _mm_shufflelo_epi16(m, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    // The alpha lanes are multiplied by 255 (kept), the colour lanes by the alpha.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
    const __m128i p = Div255(_mm_mullo_epi16(m, by));
    return _mm_add_epi16(p, Div255(_mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), a), d)));
}
#endif

#if VARROW_CANVAS_AVX2
__attribute__((target("avx2"))) inline __m256i BlendHalfAvx2(__m256i s, __m256i d, __m256i a) {
    const __m256i na = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, a), 8), _mm256_srli_epi16(_mm256_mullo_epi16(d, na), 8));
}

// Eight pixels blended (src and dst as loaded), the same arithmetic as BlendPixel.
__attribute__((target("avx2"))) inline __m256i BlendEightAvx2(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a32 = _mm256_srli_epi32(s, 24);
    const __m256i clear = _mm256_cmpeq_epi32(a32, zero);
    const __m256i solid = _mm256_cmpeq_epi32(a32, _mm256_set1_epi32(255));
    const __m256i s1 = _mm256_or_si256(s, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    // Unpacking works within each 128-bit half: pixels 0, 1, 4, 5 low and 2, 3, 6, 7 high.
    const __m256i a16 = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
    const __m256i aLo = _mm256_shuffle_epi32(a16, _MM_SHUFFLE(1, 1, 0, 0));
    const __m256i aHi = _mm256_shuffle_epi32(a16, _MM_SHUFFLE(3, 3, 2, 2));
    const __m256i lo = BlendHalfAvx2(_mm256_unpacklo_epi8(s1, zero), _mm256_unpacklo_epi8(d, zero), aLo);
    const __m256i hi = BlendHalfAvx2(_mm256_unpackhi_epi8(s1, zero), _mm256_unpackhi_epi8(d, zero), aHi);
    __m256i mixed = _mm256_packus_epi16(lo, hi);
    mixed = _mm256_blendv_epi8(mixed, s, solid);
    return _mm256_blendv_epi8(mixed, d, clear);
}

// BlendRow eight pixels at a time, for processors that have AVX2; the last few pixels through
// masked loads and stores, which touch no pixel past n.
__attribute__((target("avx2"))) void BlendRowAvx2(const uint32_t* src, uint32_t* dst, int n) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i a32 = _mm256_srli_epi32(s, 24);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a32, zero)) == -1) continue;
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a32, _mm256_set1_epi32(255))) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        _mm256_storeu_si256(out, BlendEightAvx2(s, _mm256_loadu_si256(out)));
    }
    if (i < n) {
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask);
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, BlendEightAvx2(s, d));
    }
}

// Asked once, at load; the processor model is read first, as a static's initializer may run
// before the compiler's own start-up code has read it.
const bool HAS_AVX2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

// The target's pixel format when it has one we can write with our blend.
bool Argb(const SDL_Surface* s) { return s && s->format->format == SDL_PIXELFORMAT_ARGB8888; }

}  // namespace

void SdlCanvas::BlendRow(const uint32_t* src, uint32_t* dst, int n) {
    int i = 0;
#if VARROW_CANVAS_AVX2
    if (HAS_AVX2) {
        BlendRowAvx2(src, dst, n);
        return;
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a32 = _mm_srli_epi32(s, 24);
        const __m128i clear = _mm_cmpeq_epi32(a32, zero);
        const __m128i solid = _mm_cmpeq_epi32(a32, _mm_set1_epi32(255));
        const int clearMask = _mm_movemask_epi8(clear), solidMask = _mm_movemask_epi8(solid);
        if (clearMask == 0xFFFF) continue;  // the commonest case around an object: nothing to do
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        if (solidMask == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        const __m128i s1 = _mm_or_si128(s, alphaByte);
        // Each pixel's alpha in all four of its 16-bit lanes.
        const __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
        const __m128i aLo = _mm_shuffle_epi32(a16, _MM_SHUFFLE(1, 1, 0, 0));
        const __m128i aHi = _mm_shuffle_epi32(a16, _MM_SHUFFLE(3, 3, 2, 2));
        const __m128i lo = BlendHalf(_mm_unpacklo_epi8(s1, zero), _mm_unpacklo_epi8(d, zero), aLo);
        const __m128i hi = BlendHalf(_mm_unpackhi_epi8(s1, zero), _mm_unpackhi_epi8(d, zero), aHi);
        __m128i mixed = _mm_packus_epi16(lo, hi);
        mixed = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, mixed));
        mixed = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed));
        _mm_storeu_si128(out, mixed);
    }
#endif
    for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

void SdlCanvas::ModulateRow(const uint32_t* src, uint32_t* dst, int n, uint32_t mod) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(mod)), zero);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero)) == 0xFFFF) continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(out);
        const __m128i lo = ModulateHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mod16);
        const __m128i hi = ModulateHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mod16);
        _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = ModulatePixel(src[i], dst[i], mod);
}

bool SdlCanvas::BlendMatchesSdl() {
    static const bool matches = [] {
        // Every alpha over destinations of every alpha, with colours from a fixed generator,
        // plain and under a few modulations (0: none).
        constexpr int W = 256, H = 64;
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        bool same = src && dst;
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        std::vector<uint32_t> ours(static_cast<size_t>(W * H));
        for (const uint32_t mod : {0u, 0x73FFFFFFu, 0xFF28C85Au, 0x7328C85Au, 0x01FFFFFFu, 0xFF000000u}) {
            if (!same) break;
            for (int y = 0; y < H; ++y) {
                auto* s = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
                auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
                for (int x = 0; x < W; ++x) {
                    s[x] = (next() & 0x00FFFFFFu) | (uint32_t((x + y * 37) & 255) << 24);
                    d[x] = next();
                    ours[static_cast<size_t>(y * W + x)] = d[x];
                }
                // In pieces of 1 to 13 pixels, as runs come, so every way a row ends is checked.
                for (int x = 0, len = 1 + y % 13; x < W; x += len, len = len % 13 + 1) {
                    const int piece = std::min(len, W - x);
                    if (mod)
                        ModulateRow(s + x, &ours[static_cast<size_t>(y * W + x)], piece, mod);
                    else
                        BlendRow(s + x, &ours[static_cast<size_t>(y * W + x)], piece);
                }
            }
            const uint32_t m = mod ? mod : 0xFFFFFFFFu;
            SDL_SetSurfaceColorMod(src, (m >> 16) & 0xFF, (m >> 8) & 0xFF, m & 0xFF);
            SDL_SetSurfaceAlphaMod(src, m >> 24);
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
            same = SDL_BlitSurface(src, nullptr, dst, nullptr) == 0;
            for (int y = 0; same && y < H; ++y)
                same = std::memcmp(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch, &ours[static_cast<size_t>(y * W)], W * 4) == 0;
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        // Slower but never wrong: the frame layer's copies go through SDL's blitter instead.
        if (!same) Log::Warning("SdlCanvas: our blend differs from this SDL's blitter; SDL's blend is used");
        return same;
    }();
    return matches;
}

bool SdlCanvas::Begin(SDL_Texture* texture) {
    End();
    Uint32 format = 0;
    int w = 0, h = 0, access = 0;
    if (!texture || SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, SDL_BITSPERPIXEL(format), pitch, format);
    if (!surface) {
        SDL_UnlockTexture(texture);
        return false;
    }
    target = texture;
    own = Argb(surface) && BlendMatchesSdl();
    return true;
}

void SdlCanvas::End() {
    if (!surface) return;
    SDL_FreeSurface(surface);
    surface = nullptr;
    SDL_UnlockTexture(target);
    target = nullptr;
}

void SdlCanvas::SetClip(const SDL_Rect* clip) {
    if (surface) SDL_SetClipRect(surface, clip);
}

void SdlCanvas::Clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!surface) return;
    SDL_Rect clip;
    SDL_GetClipRect(surface, &clip);
    SDL_SetClipRect(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, a));
    SDL_SetClipRect(surface, &clip);
}

void SdlCanvas::Fill(const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!surface || rect.w <= 0 || rect.h <= 0) return;
    const Uint32 value = SDL_MapRGBA(surface->format, r, g, b, a);
    if (!own) {
        SDL_FillRect(surface, &rect, value);
        return;
    }
    // As SDL_FillRect writes it (inside the clip), with plain stores: SDL's streaming stores
    // leave a small fill out of the cache just before its corners and texts are blended over it.
    SDL_Rect clip, part;
    SDL_GetClipRect(surface, &clip);
    if (!SDL_IntersectRect(&rect, &clip, &part)) return;
    for (int y = 0; y < part.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + (part.y + y) * surface->pitch) + part.x;
        std::fill(row, row + part.w, value);
    }
}

bool SdlCanvas::CanCopy(SDL_Texture* texture, const SDL_Rect& dst) {
    int w = 0, h = 0, access = 0;
    return texture && SDL_QueryTexture(texture, nullptr, &access, &w, &h) == 0 && access == SDL_TEXTUREACCESS_STREAMING &&
           w == dst.w && h == dst.h;
}

SDL_Texture* SdlCanvas::TextureOf(SDL_Renderer* renderer, SDL_Surface* pixels, bool readable) {
    if (!pixels) return nullptr;
    if (!readable) return SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_Surface* argb = pixels->format->format == SDL_PIXELFORMAT_ARGB8888 ? pixels : SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, argb->pixels, argb->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (argb != pixels) SDL_FreeSurface(argb);
    return texture;
}

SdlCanvas::Runs SdlCanvas::Runs::Of(const void* pixels, int pitch, int w, int h) {
    // Runs shorter than this between others are blended: the blend gives the same pixels, and
    // fewer, longer runs go faster.
    constexpr uint32_t SHORTEST = 32;
    Runs runs;
    runs.rowStart.reserve(static_cast<size_t>(h) + 1);
    std::vector<uint32_t> row;
    for (int y = 0; y < h; ++y) {
        runs.rowStart.push_back(static_cast<uint32_t>(runs.ops.size()));
        const auto* p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + y * pitch);
        row.clear();
        for (int x = 0; x < w; ++x) {
            const uint32_t a = p[x] >> 24;
            const uint32_t kind = a == 0 ? Skip : a == 255 ? Copy : Blend;
            if (!row.empty() && (row.back() & 3) == kind)
                row.back() += 4;
            else
                row.push_back(4 | kind);
        }
        for (uint32_t& op : row)
            if ((op >> 2) < SHORTEST && row.size() > 1) op = (op & ~3u) | Blend;
        for (uint32_t op : row) {
            if (!runs.ops.empty() && runs.ops.size() > runs.rowStart.back() && (runs.ops.back() & 3) == (op & 3))
                runs.ops.back() += op & ~3u;
            else
                runs.ops.push_back(op);
        }
    }
    runs.rowStart.push_back(static_cast<uint32_t>(runs.ops.size()));
    return runs;
}

bool SdlCanvas::Copy(SDL_Texture* texture, const SDL_Rect& dst, const Runs* runs) {
    if (!surface || !CanCopy(texture, dst)) return false;
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_GetTextureBlendMode(texture, &blend);
    const bool modulated = (r & g & b & a) != 255;
    const bool ours = own && format == SDL_PIXELFORMAT_ARGB8888 &&
                      ((blend == SDL_BLENDMODE_NONE && !modulated) || blend == SDL_BLENDMODE_BLEND);
    const uint32_t mod = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    if (ours) {
        // The part of dst inside the clip, as SDL_BlitSurface cuts it.
        SDL_Rect clip, part;
        SDL_GetClipRect(surface, &clip);
        if (SDL_IntersectRect(&dst, &clip, &part)) {
            const int sx = part.x - dst.x, sy = part.y - dst.y;
            for (int y = 0; y < part.h; ++y) {
                const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + (sy + y) * pitch) + sx;
                auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + (part.y + y) * surface->pitch) + part.x;
                if (blend == SDL_BLENDMODE_NONE) {
                    std::memcpy(d, s, static_cast<size_t>(part.w) * 4);
                } else if (modulated) {
                    ModulateRow(s, d, part.w, mod);
                } else if (runs && runs->Fits(dst.w, dst.h)) {
                    // The row's runs cut to the columns [sx, sx + part.w).
                    const int row = sy + y, from = sx, to = sx + part.w;
                    int x = 0;
                    for (uint32_t k = runs->rowStart[static_cast<size_t>(row)]; k < runs->rowStart[static_cast<size_t>(row) + 1] && x < to; ++k) {
                        const uint32_t op = runs->ops[k];
                        const int len = static_cast<int>(op >> 2), a = std::max(x, from), b = std::min(x + len, to);
                        x += len;
                        if (a >= b || (op & 3) == Runs::Skip) continue;
                        if ((op & 3) == Runs::Copy)
                            std::memcpy(d + (a - from), s + (a - from), static_cast<size_t>(b - a) * 4);
                        else
                            BlendRow(s + (a - from), d + (a - from), b - a);
                    }
                } else {
                    BlendRow(s, d, part.w);
                }
            }
        }
        ++ownCopies;
    } else if (SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(pixels, dst.w, dst.h, SDL_BITSPERPIXEL(format), pitch, format)) {
        // What the software renderer does with a texture's surface for a 1:1 copy.
        SDL_SetSurfaceColorMod(picture, r, g, b);
        SDL_SetSurfaceAlphaMod(picture, a);
        SDL_SetSurfaceBlendMode(picture, blend);
        SDL_Rect at = dst;
        SDL_BlitSurface(picture, nullptr, surface, &at);
        SDL_FreeSurface(picture);
    }
    SDL_UnlockTexture(texture);
    return true;
}

}  // namespace engine
