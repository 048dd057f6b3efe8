#include "engine/backend/sdl/software/SdlCroppedStretch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/backend/sdl/SdlTextureCache.h"

namespace engine {
namespace {

// SDL's linear stretch works in 16.16 fixed point and weighs the four neighbours with 7-bit
// fractions, the product truncated once.
constexpr int PRECISION = 7;
constexpr int FRAC_ONE = 1 << PRECISION;
constexpr int FP_ONE = 1 << 16;

// Where SDL's stretch of n source pixels to m samples each target pixel: source index and the
// weight (0..FRAC_ONE) of the pixel after it. Targets before the first source pixel's centre and
// after the last but one's (the pads) take the edge pixel, as SDL's do.
struct Axis {
    int source, target;
    int start, step;
    int leftPad = 0, rightPad = 0;

    Axis(int n, int m) : source(n), target(m) {
        step = static_cast<int>((static_cast<Uint32>(n) << 16) / static_cast<Uint32>(m));
        // The first target pixel's centre in source coordinates, rounded as SDL rounds it.
        const Sint64 whole = static_cast<Sint64>(step) * ((FP_ONE / 2) >> 16);
        const Sint64 part = static_cast<Sint64>(step) * ((FP_ONE / 2) & 0xFFFF);
        start = static_cast<int>(whole + ((part + 0x8000) >> 16)) - FP_ONE / 2;
        int at = start;
        for (int i = 0; i < m; ++i, at += step) {
            if (at < 0) ++leftPad;
            else if (static_cast<int>(static_cast<Uint32>(at) >> 16) > n - 2) ++rightPad;
        }
    }
    bool InLeftPad(int i) const { return i < leftPad; }
    bool InRightPad(int i) const { return i > target - 1 - rightPad; }
    int Index(int i) const { return static_cast<int>(static_cast<Uint32>(start + i * step) >> 16); }
    int Frac(int i) const { return static_cast<int>((static_cast<Uint32>(start + i * step) >> (16 - PRECISION)) & (FRAC_ONE - 1)); }
};

}  // namespace

SdlCroppedStretch::SdlCroppedStretch(SDL_Renderer* r) : renderer(r), software(false) {
    SDL_RendererInfo info;
    software = r && SDL_GetRendererInfo(r, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

SdlCroppedStretch::~SdlCroppedStretch() {
    for (Kept& k : kept)
        if (k.texture) SDL_DestroyTexture(k.texture);
}

void SdlCroppedStretch::Stretch(const SDL_Surface* picture, int w, int h, const SDL_Rect& window, Uint32* out, int outPitch) {
    // SDL weighs the four neighbours at once: (p00 gx gy + p01 fx gy + p10 gx fy + p11 fx fy) >> 14.
    // The same integer is gy (p00 gx + p01 fx) + fy (p10 gx + p11 fx): each source row is blended
    // across once into 16-bit sums (at most 255 * 128), which target rows then mix two at a time.
    const Axis cols(picture->w, w), rows(picture->h, h);
    struct Tap {
        int index, frac;
    };
    std::vector<Tap> taps(static_cast<size_t>(window.w));
    for (int i = 0; i < window.w; ++i) {
        const int x = window.x + i;
        taps[static_cast<size_t>(i)] = cols.InLeftPad(x)    ? Tap{0, 0}
                                       : cols.InRightPad(x) ? Tap{picture->w - 2, FRAC_ONE}
                                                            : Tap{cols.Index(x), cols.Frac(x)};
    }
    const size_t lanes = static_cast<size_t>(window.w) * 4;
    std::vector<Uint16> sums[2] = {std::vector<Uint16>(lanes), std::vector<Uint16>(lanes)};
    int sumsRow[2] = {-1, -1};
    const auto* base = static_cast<const Uint8*>(picture->pixels);
    // The blended-across sums of source row r, in one of the two buffers.
    auto across = [&](int r) -> const Uint16* {
        for (int b = 0; b < 2; ++b)
            if (sumsRow[b] == r) return sums[b].data();
        // Never the buffer of the row above: a target row asks for r - 1 and then r.
        const int b = sumsRow[0] == r - 1 ? 1 : 0;
        const Uint8* src = base + static_cast<ptrdiff_t>(r) * picture->pitch;
        Uint16* to = sums[b].data();
        for (size_t i = 0; i < taps.size(); ++i) {
            const Uint8* p = src + 4 * taps[i].index;
            const unsigned fx = static_cast<unsigned>(taps[i].frac), gx = FRAC_ONE - fx;
            for (int c = 0; c < 4; ++c) to[4 * i + c] = static_cast<Uint16>(p[c] * gx + p[4 + c] * fx);
        }
        sumsRow[b] = r;
        return to;
    };
    for (int j = 0; j < window.h; ++j) {
        const int y = window.y + j;
        // In a pad both rows are the edge row, at no weight for the second.
        const bool pad = rows.InLeftPad(y) || rows.InRightPad(y);
        const int index = pad ? (rows.InLeftPad(y) ? 0 : picture->h - 1) : rows.Index(y);
        const unsigned fy = pad ? 0 : static_cast<unsigned>(rows.Frac(y)), gy = FRAC_ONE - fy;
        const Uint16* top = across(index);
        const Uint16* bottom = pad ? top : across(index + 1);
        auto* dst = reinterpret_cast<Uint8*>(out) + static_cast<ptrdiff_t>(j) * outPitch;
        size_t k = 0;
#if defined(__SSE2__)
        const __m128i weights = _mm_set1_epi32(static_cast<int>(gy | (fy << 16)));
        for (; k + 8 <= lanes; k += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k));
            const __m128i lo = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), weights), 2 * PRECISION);
            const __m128i hi = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), weights), 2 * PRECISION);
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128());
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + k), bytes);
        }
#endif
        for (; k < lanes; ++k) dst[k] = static_cast<Uint8>((top[k] * gy + bottom[k] * fy) >> (2 * PRECISION));
    }
}

bool SdlCroppedStretch::Draw(const DrawCommand& c, SDL_Texture* texture, SdlTextureCache& pictures, int outputW, int outputH) {
    if (!software || !texture || c.clipped || c.rotation != 0 || c.flipX || !(c.uv == Rect{0, 0, 1, 1})) return false;
    // SDL's software renderer truncates the rectangle to whole pixels as it queues the copy.
    const SDL_Rect to{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
    if (to.w <= 0 || to.h <= 0) return false;
    if (to.x >= 0 && to.y >= 0 && to.x + to.w <= outputW && to.y + to.h <= outputH) return false;  // no scratch there
    const SDL_Surface* pixels = pictures.Pixels(c.picture);
    if (!pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 || pixels->w < 2 || pixels->h < 2) return false;
    if (to.w == pixels->w && to.h == pixels->h) return false;  // not scaled: a plain clipped copy
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeLinear) return false;
    // Only where SDL would place it: no viewport offset, no render scale.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    if (viewport.x != 0 || viewport.y != 0 || sx != 1 || sy != 1) return false;

    auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) {
        return k.source == texture && k.picture == c.picture && SDL_RectEquals(&k.to, &to) && k.outputW == outputW &&
               k.outputH == outputH;
    });
    if (it == kept.end()) {
        Kept k{texture, c.picture, to, outputW, outputH, {}, nullptr, false};
        const SDL_Rect output{0, 0, outputW, outputH};
        if (SDL_IntersectRect(&to, &output, &k.window)) {
            k.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, k.window.w, k.window.h);
            if (!k.texture) return false;
            void* target = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(k.texture, nullptr, &target, &pitch) != 0) {
                SDL_DestroyTexture(k.texture);
                return false;
            }
            const SDL_Rect part{k.window.x - to.x, k.window.y - to.y, k.window.w, k.window.h};
            Stretch(pixels, to.w, to.h, part, static_cast<Uint32*>(target), pitch);
            SDL_UnlockTexture(k.texture);
        }
        kept.push_back(std::move(k));
        it = kept.end() - 1;
    }
    it->used = true;
    if (!it->texture) return true;  // wholly off the output: SDL draws nothing either
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_SetTextureColorMod(it->texture, r, g, b);
    SDL_SetTextureAlphaMod(it->texture, a);
    SDL_SetTextureBlendMode(it->texture, blend);
    SDL_RenderCopy(renderer, it->texture, nullptr, &it->window);
    return true;
}

void SdlCroppedStretch::EndFrame() {
    std::erase_if(kept, [](Kept& k) {
        if (k.used) {
            k.used = false;
            return false;
        }
        if (k.texture) SDL_DestroyTexture(k.texture);
        return true;
    });
}

}  // namespace engine
