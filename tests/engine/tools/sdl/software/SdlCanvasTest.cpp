/*
 * Draws the same pictures, fills and clears twice over the same noise background, once through
 * SDL's renderer into a target texture and once through SdlCanvas into a streaming texture, and
 * requires the two to agree in every pixel. For each case both textures are first reset to that
 * background, SDL's result is read back as the expected image, and then the canvas draws between
 * Begin and End. The test locks the layer for reading only after End. It also pins down which
 * copies the canvas does itself and which textures it turns down.
 */
#include "engine/backend/sdl/software/SdlCanvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlPlatform.h"

using namespace engine;

namespace {

// Pixels from a fixed generator; alpha covers clear, opaque and everything between, in runs.
std::vector<uint32_t> Noise(int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    for (size_t i = 0; i < px.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t band = (i / 5) % 4;  // runs of 5: clear, opaque, soft, random
        const uint32_t a = band == 0 ? 0 : band == 1 ? 255 : band == 2 ? (seed >> 24) | 1 : seed >> 24;
        px[i] = (seed & 0x00FFFFFFu) | (a << 24);
    }
    return px;
}

// Takes its size from the bound render target, so it has to run before the caller switches back to
// the output.
std::vector<uint32_t> Read(SDL_Renderer* r) {
    int w = 0, h = 0;
    SDL_QueryTexture(SDL_GetRenderTarget(r), nullptr, nullptr, &w, &h);
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
}

// Streaming access is what lets a texture be locked for its pixels later. The caller destroys the
// result.
SDL_Texture* Streaming(SDL_Renderer* r, int w, int h, const std::vector<uint32_t>& px) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    return t;
}

}  // namespace

TEST(SdlCanvasTest, OurBlendsAgreeWithSdlsBlitter) { EXPECT_TRUE(SdlCanvas::BlendMatchesSdl()); }

TEST(SdlCanvasTest, ACopyOrAFillComesOutAsTheSoftwareRendererDrawsIt) {
    SdlPlatform platform{SdlPlatformOptions{true, 32, 32, "test"}};
    ASSERT_TRUE(platform.Ok()) << platform.Error();
    SDL_Renderer* r = platform.Renderer();
    constexpr int W = 24, H = 20;
    const std::vector<uint32_t> under = Noise(W, H, 1);
    // Kept so that each SDL pass can put the renderer back on its original target.
    SDL_Texture* output = SDL_GetRenderTarget(r);
    SDL_Texture* direct = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, W, H);
    SDL_Texture* layer = Streaming(r, W, H, under);
    ASSERT_TRUE(direct && layer);

    struct Case {
        const char* name;
        SDL_Rect dst;  // its size is the picture's
        SDL_BlendMode blend;
        uint32_t mod;  // 0xAARRGGBB
        bool runs;
        bool clipped;  // to {3, 2, 15, 13}
    };
    const SDL_BlendMode BLEND = SDL_BLENDMODE_BLEND, NONE = SDL_BLENDMODE_NONE, ADD = SDL_BLENDMODE_ADD;
    // The edge cases leave only part of the picture on the 24 by 20 layer: {-5, -4, 13, 11} shows
    // 8 columns and 7 rows, {15, 14, 13, 11} shows 9 columns and 6 rows. The one pixel wide
    // picture is five clear pixels followed by two opaque ones.
    for (const Case& c : {
             Case{"blended", {2, 3, 17, 9}, BLEND, 0xFFFFFFFF, false, false},
             Case{"blended by runs", {2, 3, 17, 9}, BLEND, 0xFFFFFFFF, true, false},
             Case{"by runs, clipped", {1, 1, 19, 15}, BLEND, 0xFFFFFFFF, true, true},
             Case{"by runs, cut by the left and top edges", {-5, -4, 13, 11}, BLEND, 0xFFFFFFFF, true, false},
             Case{"by runs, cut by the right and bottom edges", {15, 14, 13, 11}, BLEND, 0xFFFFFFFF, true, false},
             Case{"one pixel wide", {4, 4, 1, 7}, BLEND, 0xFFFFFFFF, false, false},
             Case{"tinted", {0, 0, 23, 5}, BLEND, 0xFF28C85A, false, false},
             Case{"faded", {3, 6, 7, 7}, BLEND, 0x73FFFFFF, true, false},
             Case{"tinted and faded, clipped", {0, 0, 22, 19}, BLEND, 0x7328C85A, false, true},
             Case{"copied", {5, 2, 11, 13}, NONE, 0xFFFFFFFF, false, true},
             Case{"copied tinted", {5, 2, 11, 13}, NONE, 0xFF28C85A, false, false},
             Case{"added", {5, 2, 11, 13}, ADD, 0xFFFFFFFF, false, false},
         }) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> picture = Noise(c.dst.w, c.dst.h, 7);
        SDL_Texture* tex = Streaming(r, c.dst.w, c.dst.h, picture);
        ASSERT_NE(tex, nullptr);
        SDL_SetTextureBlendMode(tex, c.blend);
        // For 0x7328C85A this sets red 40, green 200 and blue 90, and the next call sets alpha
        // 115.
        SDL_SetTextureColorMod(tex, (c.mod >> 16) & 0xFF, (c.mod >> 8) & 0xFF, c.mod & 0xFF);
        SDL_SetTextureAlphaMod(tex, c.mod >> 24);
        const SDL_Rect clip{3, 2, 15, 13};

        SDL_UpdateTexture(direct, nullptr, under.data(), W * 4);
        SDL_SetRenderTarget(r, direct);
        // The clip applies to the current target, so it is set after the switch to direct and
        // lifted before leaving it.
        SDL_RenderSetClipRect(r, c.clipped ? &clip : nullptr);
        SDL_RenderCopy(r, tex, nullptr, &c.dst);
        const std::vector<uint32_t> expected = Read(r);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderTarget(r, output);

        SDL_UpdateTexture(layer, nullptr, under.data(), W * 4);
        // Built from the same pixels that were uploaded to tex, with a tight pitch. It is passed
        // to Copy only when the case asks for runs.
        const SdlCanvas::Runs runs = SdlCanvas::Runs::Of(picture.data(), c.dst.w * 4, c.dst.w, c.dst.h);
        SdlCanvas canvas;
        ASSERT_TRUE(canvas.Begin(layer));
        canvas.SetClip(c.clipped ? &clip : nullptr);
        EXPECT_TRUE(canvas.Copy(tex, c.dst, c.runs ? &runs : nullptr));
        // The canvas is new for each case, so a count of 1 means this very copy was its own work.
        const bool ours = canvas.OwnCopies() == 1;
        canvas.End();
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(layer, nullptr, &pixels, &pitch), 0);
        std::vector<uint32_t> drawn(static_cast<size_t>(W * H));
        // Copied row by row because the locked pitch may be larger than the 96 bytes of a row.
        for (int y = 0; y < H; ++y) std::memcpy(&drawn[static_cast<size_t>(y * W)], static_cast<uint8_t*>(pixels) + y * pitch, W * 4);
        SDL_UnlockTexture(layer);

        // Only the added and the copied tinted cases are expected to go through SDL. Copy must
        // still return true for them, and their pixels must still match.
        EXPECT_EQ(ours, c.blend == BLEND || (c.blend == NONE && c.mod == 0xFFFFFFFF));  // the rest through SDL
        int differ = 0;
        // The whole layer is compared, so a stray write outside the destination or the clip also
        // counts.
        for (size_t i = 0; i < drawn.size(); ++i) differ += drawn[i] != expected[i];
        EXPECT_EQ(differ, 0);
        // Without this, two passes that both left the background untouched would count as
        // agreement.
        EXPECT_NE(drawn, under);  // it drew something
        SDL_DestroyTexture(tex);
    }
    // An opaque fill, clipped and cut by the edges, and the clear, which no clip holds back.
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clear" : "fill");
        // The rectangle overhangs the left, right and bottom edges. Together with the clip it
        // leaves columns 3 to 17 and rows 5 to 14, 150 pixels, while the clear must change the
        // whole layer.
        const SDL_Rect clip{3, 2, 15, 13}, rect{-4, 5, 40, 30};
        SDL_UpdateTexture(direct, nullptr, under.data(), W * 4);
        SDL_SetRenderTarget(r, direct);
        SDL_RenderSetClipRect(r, &clip);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 30, 140, 250, 255);
        if (clear)
            SDL_RenderClear(r);
        else
            SDL_RenderFillRect(r, &rect);
        const std::vector<uint32_t> expected = Read(r);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderTarget(r, output);
        SDL_UpdateTexture(layer, nullptr, under.data(), W * 4);
        SdlCanvas canvas;
        ASSERT_TRUE(canvas.Begin(layer));
        canvas.SetClip(&clip);
        if (clear)
            canvas.Clear(30, 140, 250, 255);
        else
            canvas.Fill(rect, 30, 140, 250, 255);
        canvas.End();
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(layer, nullptr, &pixels, &pitch), 0);
        int differ = 0;
        // Compared in place while the lock is held, stepping rows by pitch, since the pointer is
        // no longer valid after the unlock.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                differ += reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch)[x] != expected[static_cast<size_t>(y * W + x)];
        SDL_UnlockTexture(layer);
        EXPECT_EQ(differ, 0);
    }
    // A picture that cannot be read (not streaming) is left to the renderer.
    SDL_Texture* fixed = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    SdlCanvas canvas;
    ASSERT_TRUE(canvas.Begin(layer));
    // The check made beforehand and the copy itself must give the same answer for the same
    // texture.
    EXPECT_FALSE(SdlCanvas::CanCopy(fixed, {0, 0, 4, 4}));
    EXPECT_FALSE(canvas.Copy(fixed, {0, 0, 4, 4}));
    canvas.End();
    // The refusal comes from the texture's access, as the same canvas has just accepted the
    // streaming layer.
    EXPECT_FALSE(canvas.Begin(direct));  // nor can a target be drawn into
    SDL_DestroyTexture(fixed);
    SDL_DestroyTexture(layer);
    SDL_DestroyTexture(direct);
}
