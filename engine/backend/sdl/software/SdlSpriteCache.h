#pragma once
// Ready-made sprite textures for the software renderer.
//
// There, scaling a picture at draw time costs more than the copy itself, and a smooth rotation
// costs about 0.1 ms per 60 px sprite: drawn naively, the 180 visible objects of a field take
// ~19 ms at 540 x 960. Field objects keep their size and angle from frame to frame, so every
// (picture, pixel size, angle, flip) seen on two frames in a row is resampled once — an area
// filter for the size, bilinear sampling for the angle, in premultiplied alpha so edges do not
// darken — and from then on drawn as a plain 1:1 copy. Sizes that change every frame (a tween)
// never qualify and are drawn directly. Entries unused for a few seconds are dropped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/DrawList.h"
#include "engine/backend/sdl/software/SdlCanvas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class SdlTextureCache;

class SdlSpriteCache {
public:
    struct Ready {
        SDL_Texture* texture;  // owned by the cache, valid until the next EndFrame
        int x, y, w, h;        // where to copy it, 1:1, pixels from the top left
        bool opaque;           // every pixel fully opaque: at full alpha a plain copy draws it
        const SdlCanvas::Runs* runs;  // its pixels' runs, valid as the texture
    };

    // renderer and pictures are not owned and must outlive this; pictures must keep pixels.
    SdlSpriteCache(SDL_Renderer* renderer, SdlTextureCache& pictures);
    ~SdlSpriteCache();
    SdlSpriteCache(const SdlSpriteCache&) = delete;
    SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

    // The ready texture of a Sprite command, or nullopt: draw it directly this frame.
    std::optional<Ready> Find(const DrawCommand& sprite);
    // The same when the command's texture is made already; builds nothing, marks nothing used.
    std::optional<Ready> Peek(const DrawCommand& sprite) const;
    // Marks the command's texture used this frame without drawing it (its picture is shown from
    // elsewhere), so it is kept.
    void Touch(const DrawCommand& sprite);
    // True when the command can have a ready texture (whole picture, size in bounds, pixels
    // known): once Find has seen it on two frames in a row it will.
    bool CanBeReady(const DrawCommand& sprite);
    // Call once a frame, after drawing.
    void EndFrame();

    size_t Size() const { return entries.size(); }
    int Built() const { return built; }  // textures made so far

    // Resamples a whole ARGB8888 picture to w x h, flipped and rotated (degrees clockwise) into
    // the rotated rectangle's bounding box. The caller owns the surface. Exposed for tests.
    static SDL_Surface* Resample(const SDL_Surface* picture, int w, int h, float degrees, bool flipX);

private:
    struct Key {
        std::string picture;
        int w, h;
        int halfDegrees;  // the angle in half degrees
        bool flip;
        bool operator==(const Key&) const = default;
    };
    // A key's look-up form, whose picture is not copied.
    struct KeyView {
        std::string_view picture;
        int w, h;
        int halfDegrees;
        bool flip;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& k) const;
        size_t operator()(const Key& k) const { return (*this)(KeyView{k.picture, k.w, k.h, k.halfDegrees, k.flip}); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView View(const Key& k) { return {k.picture, k.w, k.h, k.halfDegrees, k.flip}; }
        static bool Same(const KeyView& a, const KeyView& b) {
            return a.picture == b.picture && a.w == b.w && a.h == b.h && a.halfDegrees == b.halfDegrees && a.flip == b.flip;
        }
        bool operator()(const Key& a, const Key& b) const { return Same(View(a), View(b)); }
        bool operator()(const KeyView& a, const Key& b) const { return Same(a, View(b)); }
        bool operator()(const Key& a, const KeyView& b) const { return Same(View(a), b); }
    };
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr: seen, not built yet
        int w = 0, h = 0;                // the texture's size
        bool opaque = false;             // no pixel below full alpha
        SdlCanvas::Runs runs;
        int64_t lastUsed = 0;
    };

    SDL_Renderer* renderer;
    SdlTextureCache& pictures;
    // The look-up key of a command, or nullopt when it never has a ready texture.
    static std::optional<KeyView> ViewOf(const DrawCommand& sprite);

    std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries;
    int64_t frame = 0;
    int builtThisFrame = 0;
    int built = 0;
};

}  // namespace engine
