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
#include <unordered_map>

#include "engine/DrawList.h"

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
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr: seen, not built yet
        int w = 0, h = 0;                // the texture's size
        bool opaque = false;             // no pixel below full alpha
        int64_t lastUsed = 0;
    };

    SDL_Renderer* renderer;
    SdlTextureCache& pictures;
    std::unordered_map<Key, Entry, KeyHash> entries;
    int64_t frame = 0;
    int builtThisFrame = 0;
    int built = 0;
};

}  // namespace engine
