#pragma once
// Picture textures by resource path, each decoded once. A picture that cannot be found or decoded
// logs one error line naming it (once) and reads as missing from then on.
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
    // pixels stay in memory too (ARGB8888), for resampling (see SdlSpriteCache).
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

    int Loaded() const { return loaded; }  // pictures decoded so far
    size_t Size() const { return entries.size(); }
    void Clear();

private:
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr: known missing
        SDL_Surface* pixels = nullptr;   // only with keepPixels
    };
    const Entry& Load(const std::string& picture);
    // Finishes loading a decoded picture (decoded: ARGB8888 pixels or nullptr; takes ownership).
    const Entry& Store(const std::string& picture, const std::string& file, SDL_Surface* decoded, std::string error);

    SDL_Renderer* renderer;
    const Resources& resources;
    bool keepPixels;
    std::unordered_map<std::string, Entry> entries;
    int loaded = 0;
};

}  // namespace engine
