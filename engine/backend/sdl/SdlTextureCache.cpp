#include "engine/backend/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

SdlTextureCache::SdlTextureCache(SDL_Renderer* r, const Resources& res) : renderer(r), resources(res) {}

SdlTextureCache::~SdlTextureCache() { Clear(); }

void SdlTextureCache::Clear() {
    for (auto& [path, tex] : textures)
        if (tex) SDL_DestroyTexture(tex);
    textures.clear();
}

SDL_Texture* SdlTextureCache::Get(const std::string& picture) {
    if (auto it = textures.find(picture); it != textures.end()) return it->second;
    SDL_Texture*& slot = textures[picture];
    const auto file = resources.Resolve(picture);
    if (!file) {
        Log::Error("SdlRenderer: picture '" + picture + "' not found");
        return slot = nullptr;
    }
    SDL_Surface* surface = IMG_Load(file->c_str());
    if (!surface) {
        Log::Error("SdlRenderer: picture '" + picture + "' (" + *file + ") cannot be decoded: " + IMG_GetError());
        return slot = nullptr;
    }
    slot = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!slot) {
        Log::Error("SdlRenderer: picture '" + picture + "': no texture: " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot, SDL_ScaleModeLinear);
    ++loaded;
    return slot;
}

}  // namespace engine
