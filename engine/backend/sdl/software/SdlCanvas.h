#pragma once
// Pixels we hold (a locked streaming texture) drawn the way SDL's software renderer would draw
// into its target, for the frame layer.
//
// The software renderer draws a 1:1 texture copy with SDL's blitter, which for a picture with
// an alpha channel is a per-pixel loop with a branch per pixel: most of a panning field's frame
// is spent there (hundreds of object sprites, then the HUD's see-through bars). Here a copy with
// no colour or alpha modulation goes through our own blend, four pixels at a time, and any other
// copy or fill through the same SDL calls the renderer makes (SDL_BlitSurface, SDL_FillRect), so
// every pixel comes out as the renderer would have written it. A blended copy with colour or alpha
// modulation (texts, faded icons, panel corners) goes through our own blend of SDL's other
// formula. Our blends are checked against SDL's blitter once per process; if they ever disagree
// (another SDL), SDL's is used.
#include <cstdint>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlCanvas {
public:
    // A picture's rows as runs of see-through pixels (skipped), opaque ones (copied) and the rest
    // (blended), made once per picture: an object's sprite is mostly the first two.
    struct Runs {
        enum Kind : uint32_t { Skip = 0, Copy = 1, Blend = 2 };
        std::vector<uint32_t> ops;       // length << 2 | kind, row after row
        std::vector<uint32_t> rowStart;  // each row's first op; one more at the end
        // The runs of w x h ARGB8888 pixels.
        static Runs Of(const void* pixels, int pitch, int w, int h);
        bool Fits(int w, int h) const { return static_cast<int>(rowStart.size()) == h + 1 && w >= 0; }
    };

    SdlCanvas() = default;
    ~SdlCanvas() { End(); }
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Starts drawing into a streaming texture (locked until End); false when it cannot be locked.
    bool Begin(SDL_Texture* target);
    void End();
    bool Active() const { return surface != nullptr; }

    // As SDL_RenderSetClipRect (nullptr: the whole target).
    void SetClip(const SDL_Rect* clip);
    // As SDL_RenderClear: the whole target, whatever the clip.
    void Clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // As SDL_RenderFillRect with SDL_BLENDMODE_NONE (written by us into an ARGB8888 target).
    void Fill(const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // As SDL_RenderCopy(renderer, texture, nullptr, &dst) at the texture's size, with its blend
    // mode and colour and alpha modulation. False when nothing was drawn because the texture's
    // pixels cannot be read (only streaming textures can) or its size is not dst's.
    // runs: the texture's, when known (a faster blend of the same pixels).
    bool Copy(SDL_Texture* texture, const SDL_Rect& dst, const Runs* runs = nullptr);
    // True when Copy can draw the texture at dst.
    static bool CanCopy(SDL_Texture* texture, const SDL_Rect& dst);
    // A texture of the surface's pixels; readable: a streaming ARGB8888 one, which Copy can read
    // (SDL_CreateTextureFromSurface's otherwise). nullptr when it cannot be made.
    static SDL_Texture* TextureOf(SDL_Renderer* renderer, SDL_Surface* pixels, bool readable);

    // SDL's per-pixel alpha blend of n ARGB8888 pixels over n ARGB8888 pixels, ours.
    static void BlendRow(const uint32_t* src, uint32_t* dst, int n);
    // The same with the source's colour and alpha modulated (mod: 0xAARRGGBB), as SDL blends a
    // tinted or faded picture.
    static void ModulateRow(const uint32_t* src, uint32_t* dst, int n, uint32_t mod);
    // True when BlendRow and ModulateRow give what SDL_BlitSurface gives (checked once, then
    // remembered).
    static bool BlendMatchesSdl();

    int OwnCopies() const { return ownCopies; }  // copies drawn by our blend or row copy

private:
    SDL_Texture* target = nullptr;
    SDL_Surface* surface = nullptr;  // over the target's locked pixels
    bool own = false;                // the target is ARGB8888 and our blend matches SDL's
    int ownCopies = 0;
};

}  // namespace engine
