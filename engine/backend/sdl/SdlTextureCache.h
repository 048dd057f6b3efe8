#pragma once
// Picture textures by resource path, each decoded once. A picture that cannot be found or decoded
// logs one error line naming it (once) and reads as missing from then on.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Resources;

class SdlTextureCache {
public:
    // renderer and resources are not owned and must outlive the cache. With keepPixels the decoded
    // pixels stay in memory (ARGB8888), for resampling (see SdlSpriteCache); a picture's texture
    // is then made when it is first drawn as it is, and dropped again once it has not been for a
    // while (its pixels stay), so a picture is not held twice while only its resampled copies show.
    SdlTextureCache(SDL_Renderer* renderer, const Resources& resources, bool keepPixels = false);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The texture of a picture path ("Images/objects/apple"), loaded on first use; nullptr when
    // missing. Owned by the cache.
    SDL_Texture* Get(const std::string& picture);
    // The picture's pixels (ARGB8888), loaded on first use; nullptr when missing or not kept.
    const SDL_Surface* Pixels(const std::string& picture);
    // Loads every picture of the list not loaded yet, decoding them on several threads at once
    // (the first frame of a scene needs dozens). Textures are still made on this thread.
    void Prefetch(const std::vector<std::string>& pictures);

    // True once the picture has been looked for (found or not).
    bool Has(const std::string& picture) const { return entries.count(picture) != 0; }
    // Call once a frame, after drawing: with keepPixels, drops textures unused for a while.
    void EndFrame();
    size_t Textures() const;  // textures held now

    int Loaded() const { return loaded; }  // pictures decoded so far
    size_t Size() const { return entries.size(); }
    void Clear();

private:
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr: known missing
        SDL_Surface* pixels = nullptr;   // only with keepPixels
        bool textureFailed = false;      // logged once; the pixels may still serve
        int64_t lastUsed = 0;            // frame of the last Get
    };
    Entry& Load(const std::string& picture);
    void MakeTexture(const std::string& picture, Entry& e, SDL_Surface* surface);
    // Finishes loading a decoded picture (decoded: ARGB8888 pixels or nullptr; takes ownership).
    Entry& Store(const std::string& picture, const std::string& file, SDL_Surface* decoded, std::string error);

    SDL_Renderer* renderer;
    const Resources& resources;
    bool keepPixels;
    std::unordered_map<std::string, Entry> entries;
    int loaded = 0;
    int64_t frame = 0;
};

}  // namespace engine
