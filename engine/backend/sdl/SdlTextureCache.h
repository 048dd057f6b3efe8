#pragma once
// Picture textures by resource path, each decoded once while it is in use. A picture that cannot
// be found or decoded logs one error line naming it (once) and reads as missing from then on.
//
// A picture no frame has drawn (or asked for) for a few seconds of drawn frames is let go, so the
// screens left behind do not keep theirs; it is decoded again if it comes back. A picture in the
// frame being drawn is never let go, however it is drawn (see Want).
//
// With shared textures (GPU renderers) the small pictures live in the cells of an atlas's pages
// (SdlAtlas), so a field of them is drawn in a few draw calls; a picture is then a texture and
// the area of it that holds the picture's pixels. Only pictures first loaded while sharing is
// asked for (frames with a field) go there: a menu's dozen icons gain nothing from a page, and
// its first frame would wait for one to be made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_rect.h>

#include "engine/backend/sdl/SdlAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Resources;

class SdlTextureCache {
public:
    // renderer and resources are not owned and must outlive the cache. With keepPixels a picture's
    // pixels (ARGB8888) can be read back, for resampling (see SdlSpriteCache). On the software
    // renderer a texture is itself a surface in memory, so the picture is held once: its texture
    // lends its own pixels. Elsewhere the decoded pixels are kept beside the texture.
    // shareTextures puts the small pictures in an atlas; it cannot go with keepPixels.
    SdlTextureCache(SDL_Renderer* renderer, const Resources& resources, bool keepPixels = false, bool shareTextures = false);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    struct Picture {
        SDL_Texture* texture = nullptr;  // owned by the cache; nullptr when missing
        SDL_Rect area{};                 // the picture's pixels in the texture
        bool shared = false;             // the texture is an atlas page other pictures share
    };
    // The texture of a picture path ("Images/objects/apple"), loaded on first use.
    Picture Get(const std::string& picture);
    // The picture's pixels (ARGB8888), loaded on first use; nullptr when missing or not kept.
    // Valid until the next call that loads or drops pictures.
    const SDL_Surface* Pixels(const std::string& picture);
    // Loads every picture of the list not loaded yet, decoding them on several threads at once
    // (the first frame of a scene needs dozens). Textures are still made on this thread.
    // drawnSides (pixels, beside each picture; 0 or absent: not known) is the longer side each is
    // drawn at in the frame: a picture decoded far larger is kept scaled down to
    // PictureHeader::KeptSide of it, with one warning line for the frame's.
    void Prefetch(const std::vector<std::string>& pictures, const std::vector<int>& drawnSides = {});
    // Whether small pictures loaded from now on go into the atlas (with shared textures only).
    void ShareNewPictures(bool share) { sharing = share; }

    // True once the picture has been looked for (found or not).
    bool Has(const std::string& picture) const { return entries.count(picture) != 0; }
    // Has, and marks the picture as drawn this frame: every picture of a frame's list is wanted,
    // also those drawn from ready copies or a layer, which never ask for the texture itself.
    bool Want(const std::string& picture);
    // Call once a frame, after drawing: lets go of pictures unused for a while.
    void EndFrame();
    size_t Textures() const;  // textures held now (an atlas page counts once)
    // Bytes of picture pixels held, in textures and kept surfaces together.
    size_t PixelBytes() const;

    int Loaded() const { return loaded; }  // pictures decoded so far
    size_t Size() const { return entries.size(); }
    void Clear();

private:
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr: known missing
        SDL_Rect area{};                 // the picture's pixels in the texture
        bool shared = false;             // texture is an atlas page
        SDL_Surface* pixels = nullptr;   // with keepPixels, when the texture cannot lend its own
        SDL_Surface* view = nullptr;     // the texture's own pixels seen as a surface (not owning them)
        bool lends = false;              // the texture's pixels read back as the picture's
        int64_t lastUsed = 0;            // frame of the last Get or Pixels
    };
    Entry& Load(const std::string& picture);
    void MakeTexture(const std::string& picture, Entry& e, SDL_Surface* surface);
    // With keepPixels: a texture whose pixels read back as the surface's; false when the renderer
    // cannot lend them (the caller keeps the surface then).
    bool MakeLendingTexture(Entry& e, SDL_Surface* surface);
    void Free(Entry& e);
    // Finishes loading a decoded picture (decoded: ARGB8888 pixels or nullptr; takes ownership).
    Entry& Store(const std::string& picture, const std::string& file, SDL_Surface* decoded, std::string error);

    SDL_Renderer* renderer;
    const Resources& resources;
    bool keepPixels;
    std::unique_ptr<SdlAtlas> atlas;  // nullptr: every picture has a texture of its own
    bool sharing = true;
    std::unordered_map<std::string, Entry> entries;
    int loaded = 0;
    int64_t frame = 0;
};

}  // namespace engine
