#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Resources.h"
#include "engine/backend/sdl/SdlAtlas.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "tests/engine/tools/SdlPixels.h"

using namespace engine;
using engine::test::Noise;
using engine::test::Pixels;
namespace fs = std::filesystem;

// Mesa's GL driver keeps allocations it never frees and is unloaded at exit, so its leaks cannot
// be told from ours: no leak check for this program (the same code is leak-checked on the
// software renderer in sdl_tests).
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

int MaxDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255)));
    return most;
}

// SDL started on its offscreen video driver, whose windows have a real GL context (Mesa's
// software GL through EGL): the GPU renderers the web page and desktop windows draw with.
class GpuSdl {
public:
    GpuSdl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    ~GpuSdl() { SDL_Quit(); }
    // A hidden w x h window's renderer of the named driver, batching as SDL does when it picks
    // the driver itself; nullptr when there is none here.
    SDL_Renderer* Open(const char* driver, int w, int h) {
        if (!ok) return nullptr;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window = SDL_CreateWindow("atlas", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
        SDL_RendererInfo info;
        if (!r || SDL_GetRendererInfo(r, &info) != 0 || std::string(info.name) != driver) return nullptr;
        return r;
    }
    void Close(SDL_Renderer* r) {
        if (r) SDL_DestroyRenderer(r);
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }

private:
    bool ok = false;
    SDL_Window* window = nullptr;
};

DrawCommand Sprite(const std::string& picture, Rect dst, float rotation = 0, bool flipX = false, Rect uv = {0, 0, 1, 1},
                   Color color = Color::White()) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Sprite;
    c.picture = picture;
    c.dst = dst;
    c.rotation = rotation;
    c.flipX = flipX;
    c.uv = uv;
    c.color = color;
    return c;
}

}  // namespace

TEST(SdlAtlasGpuTest, PicturesInSharedTexturesDrawAsTexturesOfTheirOwnWould) {
    GpuSdl sdl;
    const fs::path dir = fs::temp_directory_path() / ("varrow-atlas-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Images");
    // Two pictures side by side in a page, so one read past its own edge would read the other's
    // pixels; the largest picture a cell takes; one too large for a cell.
    const struct {
        const char* name;
        int w, h;
    } pictures[] = {{"a", 40, 30}, {"b", 17, 23}, {"largest", SdlAtlas::CELL - 2, SdlAtlas::CELL - 2}, {"large", 150, 90}};
    uint32_t seed = 1;
    for (const auto& p : pictures) {
        SDL_Surface* s = Noise(p.w, p.h, seed++);
        ASSERT_EQ(IMG_SavePNG(s, (dir / "Images" / (std::string(p.name) + ".png")).c_str()), 0);
        SDL_FreeSurface(s);
    }
    DrawList list;
    list.clearColor = Color(0.1f, 0.2f, 0.3f);
    list.commands = {
        Sprite("Images/a", {3.25f, 2.5f, 120, 90}),                                 // enlarged, off the pixel grid
        Sprite("Images/b", {60.5f, 70.75f, 51, 69}, 0, true),                       // flipped
        Sprite("Images/a", {10, 100, 13, 10}),                                      // shrunk
        Sprite("Images/b", {80, 5, 34, 46}, 33),                                    // turned
        Sprite("Images/a", {5, 40, 60, 45}, 0, false, {0.25f, 0.2f, 0.5f, 0.6f}),  // a part of it
        Sprite("Images/b", {100, 60, 30, 30}, 0, false, {0, 0, 1, 1}, Color(1, 0.5f, 0.25f, 0.6f)),  // tinted
        Sprite("Images/largest", {-20.5f, 60, 150, 150}, 12),
        Sprite("Images/large", {70, 100, 60, 36}),
    };
    list.worldSprites = static_cast<int>(list.commands.size());  // a field: its pictures share textures
    Resources resources({dir.string()});
    int drivers = 0;
    for (const char* driver : {"opengles2", "opengl"}) {
        SCOPED_TRACE(driver);
        constexpr int W = 128, H = 128;
        SDL_Renderer* raw = sdl.Open(driver, W, H);
        if (!raw) {
            sdl.Close(raw);
            continue;
        }
        ++drivers;
        SDL_Texture* target = SDL_CreateTexture(raw, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, W, H);
        ASSERT_NE(target, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(raw, target), 0);
        std::vector<uint32_t> shared;
        {
            SdlRenderer renderer(raw, resources);
            renderer.Draw(list);
            renderer.Present();
            shared = Pixels(raw, W, H);
            // One page for the three small pictures, a texture of its own for the large one.
            EXPECT_EQ(renderer.Textures().Textures(), 2u);
        }
        {
            // A frame without a field (a menu's icons) gives its pictures textures of their own.
            SdlRenderer menu(raw, resources);
            DrawList icons = list;
            icons.worldSprites = 0;
            menu.Draw(icons);
            menu.Present();
            EXPECT_EQ(menu.Textures().Textures(), 4u);
        }
        // The same commands drawn by hand, each picture its own texture.
        SDL_SetRenderDrawColor(raw, 26, 51, 77, 255);
        SDL_SetRenderDrawBlendMode(raw, SDL_BLENDMODE_NONE);
        SDL_RenderClear(raw);
        std::vector<SDL_Texture*> own;
        for (const DrawCommand& c : list.commands) {
            SDL_Surface* decoded = IMG_Load((dir / (c.picture + ".png")).c_str());
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_Texture* t = SDL_CreateTextureFromSurface(raw, argb);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            SDL_SetTextureColorMod(t, static_cast<Uint8>(c.color.r * 255 + 0.5f), static_cast<Uint8>(c.color.g * 255 + 0.5f),
                                   static_cast<Uint8>(c.color.b * 255 + 0.5f));
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(c.color.a * 255 + 0.5f));
            const SDL_Rect part{static_cast<int>(c.uv.x * argb->w + 0.5f), static_cast<int>(c.uv.y * argb->h + 0.5f),
                                static_cast<int>(c.uv.w * argb->w + 0.5f), static_cast<int>(c.uv.h * argb->h + 0.5f)};
            const SDL_FRect dst{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
            SDL_RenderCopyExF(raw, t, &part, &dst, c.rotation, nullptr, c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            SDL_FreeSurface(argb);
            SDL_FreeSurface(decoded);
            own.push_back(t);
        }
        SDL_RenderFlush(raw);
        // At most a step of one: the GPU's texture coordinates differ in the last bits. A read past a
        // picture's edge differs by far more.
        EXPECT_LE(MaxDifference(shared, Pixels(raw, W, H)), 1);
        for (SDL_Texture* t : own) SDL_DestroyTexture(t);
        SDL_DestroyTexture(target);
        sdl.Close(raw);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (drivers == 0) GTEST_SKIP() << "no GL renderer here (SDL's offscreen video needs Mesa's EGL)";
}

