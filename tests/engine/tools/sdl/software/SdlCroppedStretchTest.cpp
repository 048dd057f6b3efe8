/*
 * Holds the cropped software stretch against SDL's own linear stretch, pixel by pixel. The first
 * test calls SdlCroppedStretch::Stretch directly and compares its window with the same region of a
 * full SDL_SoftStretchLinear result. The second goes through SdlRenderer: it draws a sprite far
 * larger than the 64 x 48 screen, reads the screen back, then repeats the draw with
 * SDL_RenderCopyF on the same texture. It also follows the count of kept stretches, so the order
 * of frames matters: with the sprite, with it again, then without it.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Resources.h"
#include "engine/backend/sdl/software/SdlCroppedStretch.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "tests/engine/tools/SdlPixels.h"

using namespace engine;
using engine::test::Noise;
using engine::test::Pixels;
namespace fs = std::filesystem;

namespace {

TEST(SdlCroppedStretchTest, AnyWindowOfTheStretchHasSdlsOwnPixels) {
    // A picture of sw x sh is stretched to dw x dh, and window is given in pixels of the stretched
    // result, so it has to lie inside dw x dh.
    struct Case {
        int sw, sh, dw, dh;
        SDL_Rect window;
    };
    const Case cases[] = {
        {512, 512, 940, 1360, {200, 200, 540, 960}},  // the menu's background at 540 x 960
        {20, 16, 97, 81, {0, 0, 97, 81}},            // whole, enlarged
        {64, 48, 50, 30, {7, 3, 40, 20}},            // shrunk
        {33, 70, 200, 41, {150, 0, 50, 41}},         // wider, flatter: the right edge's pad
        {2, 2, 9, 13, {0, 0, 9, 13}},                // the smallest picture: pads on every side
        {100, 100, 333, 251, {332, 250, 1, 1}},      // the last pixel alone
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " + std::to_string(c.dw) + "x" + std::to_string(c.dh));
        SDL_Surface* picture = Noise(c.sw, c.sh, seed++);
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, c.dw, c.dh, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(SDL_SoftStretchLinear(picture, nullptr, whole, nullptr), 0) << SDL_GetError();
        // Rows are packed without padding, which is why the pitch passed below is window.w * 4
        // bytes.
        std::vector<uint32_t> part(static_cast<size_t>(c.window.w * c.window.h));
        SdlCroppedStretch::Stretch(picture, c.dw, c.dh, c.window, part.data(), c.window.w * 4);
        int differ = 0;
        for (int y = 0; y < c.window.h; ++y)
            for (int x = 0; x < c.window.w; ++x) {
                // SDL's pitch is in bytes and may exceed the row's width, so the row is found on a
                // byte pointer before the cast to pixels.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(whole->pixels) +
                                                                    (c.window.y + y) * whole->pitch);
                // Counting mismatches gives one failure with a total instead of one per pixel.
                differ += row[c.window.x + x] != part[static_cast<size_t>(y * c.window.w + x)];
            }
        EXPECT_EQ(differ, 0);
        SDL_FreeSurface(whole);
        SDL_FreeSurface(picture);
    }
}

// The renderer's way and SDL's own (a scratch surface of the stretched size) on the same texture.
TEST(SdlCroppedStretchTest, APicturePastTheEdgesLooksAsSdlDrawsItAndIsStretchedOnceWhileItStays) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("varrow-cropped-stretch-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Images");
    SDL_Surface* noise = Noise(20, 16, 7);
    ASSERT_EQ(IMG_SavePNG(noise, (dir / "Images/noise.png").string().c_str()), 0);
    SDL_FreeSurface(noise);
    {
        // Locals die in reverse order at the end of this block, so the renderer goes before the
        // platform whose SDL_Renderer it uses, and both before the directory is removed.
        SdlPlatform platform{SdlPlatformOptions{true, 64, 48, "test"}};
        ASSERT_TRUE(platform.Ok()) << platform.Error();
        Resources resources({dir.string()});
        SdlRenderer renderer(platform.Renderer(), resources);
        SDL_Renderer* raw = platform.Renderer();

        DrawList list;
        list.clearColor = Color{0.1f, 0.2f, 0.3f, 1};
        DrawCommand background;
        background.kind = DrawCommand::Kind::Sprite;
        background.picture = "Images/noise";
        // Wider than the sprite cache makes ready copies of, like the menu's background.
        background.dst = {-513.5f, -9.25f, 1100.7f, 81.2f};
        background.color = Color{0.9f, 0.7f, 1.0f, 0.8f};
        list.commands.push_back(background);
        renderer.Draw(list);
        const std::vector<uint32_t> drawn = Pixels(raw, 64, 48);
        EXPECT_EQ(renderer.Stretches().Size(), 1u);

        // The same texture with the same tint through SDL's own stretch.
        SDL_Texture* texture = renderer.Textures().Get("Images/noise").texture;
        ASSERT_NE(texture, nullptr);
        // The list's clear colour in bytes: 0.1 x 255 = 25.5 gives 26, 0.2 gives 51, and 76.5
        // gives 77.
        SDL_SetRenderDrawColor(raw, 26, 51, 77, 255);
        SDL_RenderClear(raw);
        const SDL_FRect dst{background.dst.x, background.dst.y, background.dst.w, background.dst.h};
        // No tint is set here: the copy relies on the colour and alpha modulation the texture
        // still carries from renderer.Draw.
        SDL_RenderCopyF(raw, texture, nullptr, &dst);
        EXPECT_EQ(Pixels(raw, 64, 48), drawn);

        // Drawn again, from the kept stretch; a frame without it lets it go.
        renderer.Draw(list);
        EXPECT_EQ(Pixels(raw, 64, 48), drawn);
        EXPECT_EQ(renderer.Stretches().Size(), 1u);
        renderer.Draw(DrawList{});
        EXPECT_EQ(renderer.Stretches().Size(), 0u);
    }
    // With an error_code, a failed removal does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
