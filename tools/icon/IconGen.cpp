// Makes the desktop icon at the sizes a desktop asks for: a rounded square in the game's bar
// colour holding a cream disc with one of the game's own object pictures on it.
//
//   icon_gen <object picture.png> <out dir> SIZE...    writes <out dir>/<SIZE>/varrow.png
//
// Runs at build time on SDL's software renderer, so every build paints the same pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgb {
    Uint8 r, g, b;
};
constexpr Rgb BAR{0x3b, 0x2f, 0x5c};
constexpr Rgb CREAM{0xff, 0xf8, 0xec};

// Coverage (0..1) of a pixel by a rounded square of the given size and corner radius, 4 x 4 samples.
float RoundedCoverage(int px, int py, int size, float radius) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const float x = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / 4;
            const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / 4;
            const float cx = std::clamp(x, radius, static_cast<float>(size) - radius);
            const float cy = std::clamp(y, radius, static_cast<float>(size) - radius);
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) ++inside;
        }
    return static_cast<float>(inside) / 16;
}

float DiscCoverage(int px, int py, float cx, float cy, float radius) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const float x = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / 4 - cx;
            const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / 4 - cy;
            if (x * x + y * y <= radius * radius) ++inside;
        }
    return static_cast<float>(inside) / 16;
}

bool Paint(SDL_Surface* picture, int size, const std::string& file) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return false;
    auto* px = static_cast<Uint8*>(out->pixels);
    const float half = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float square = RoundedCoverage(x, y, size, static_cast<float>(size) * 0.22f);
            const float disc = DiscCoverage(x, y, half, half, static_cast<float>(size) * 0.40f);
            Uint8* p = px + y * out->pitch + x * 4;
            auto mix = [disc](Uint8 a, Uint8 b) { return static_cast<Uint8>(std::lround(a + (b - a) * disc)); };
            p[0] = mix(BAR.r, CREAM.r);
            p[1] = mix(BAR.g, CREAM.g);
            p[2] = mix(BAR.b, CREAM.b);
            p[3] = static_cast<Uint8>(std::lround(255 * square));
        }
    // The picture, scaled to fit 60 % of the icon, blended over the disc.
    const float scale = 0.60f * static_cast<float>(size) / static_cast<float>(std::max(picture->w, picture->h));
    SDL_Rect at{0, 0, std::max(1, static_cast<int>(std::lround(picture->w * scale))),
                std::max(1, static_cast<int>(std::lround(picture->h * scale)))};
    at.x = (size - at.w) / 2;
    at.y = (size - at.h) / 2;
    // Scaled smoothly first (a plain scaled blit picks pixels, and the large icons are the
    // picture enlarged), then blended.
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, SDL_PIXELFORMAT_RGBA32);
    bool drawn = scaled && SDL_SoftStretchLinear(picture, nullptr, scaled, nullptr) == 0;
    SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
    drawn = drawn && SDL_BlitSurface(scaled, nullptr, out, &at) == 0;
    if (scaled) SDL_FreeSurface(scaled);
    const bool saved = drawn && IMG_SavePNG(out, file.c_str()) == 0;
    if (!saved) std::fprintf(stderr, "icon_gen: cannot write '%s': %s\n", file.c_str(), SDL_GetError());
    SDL_FreeSurface(out);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: icon_gen <object picture.png> <out dir> SIZE...\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "icon_gen: cannot read '%s': %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!picture) return 1;
    bool ok = true;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "icon_gen: size '%s' is not 16 to 1024\n", argv[i]);
            ok = false;
            continue;
        }
        const std::filesystem::path dir = std::filesystem::path(argv[2]) / std::to_string(size);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        ok = Paint(picture, size, (dir / "varrow.png").string()) && ok;
    }
    SDL_FreeSurface(picture);
    return ok ? 0 : 1;
}
