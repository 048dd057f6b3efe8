#pragma once
// Picture textures by resource path, each decoded once. A picture that cannot be found or decoded
// logs one error line naming it (once) and reads as missing from then on.
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Resources;

class SdlTextureCache {
public:
    // renderer and resources are not owned and must outlive the cache.
    SdlTextureCache(SDL_Renderer* renderer, const Resources& resources);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The texture of a picture path ("Images/objects/apple"), loaded on first use; nullptr when
    // missing. Owned by the cache.
    SDL_Texture* Get(const std::string& picture);

    int Loaded() const { return loaded; }  // textures decoded so far
    size_t Size() const { return textures.size(); }
    void Clear();

private:
    SDL_Renderer* renderer;
    const Resources& resources;
    std::unordered_map<std::string, SDL_Texture*> textures;  // nullptr: known missing
    int loaded = 0;
};

}  // namespace engine
