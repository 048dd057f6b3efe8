#pragma once
// Pictures and read-backs shared by the SDL backend's pixel tests.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace engine::test {

// A w x h ARGB8888 picture of seeded noise, every channel alpha included: any pixel read from
// the wrong place shows.
inline SDL_Surface* Noise(int w, int h, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = static_cast<uint32_t>(random());
    return s;
}

// The renderer's current target (or output), w x h, as ARGB8888.
inline std::vector<uint32_t> Pixels(SDL_Renderer* r, int w, int h) {
    std::vector<uint32_t> out(static_cast<size_t>(w * h));
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4), 0) << SDL_GetError();
    return out;
}

}  // namespace engine::test
