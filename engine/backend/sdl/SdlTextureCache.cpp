#include "engine/backend/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/OffThread.h"
#include "engine/Log.h"
#include "engine/PictureHeader.h"
#include "engine/Resources.h"

namespace engine {

SdlTextureCache::SdlTextureCache(SDL_Renderer* r, const Resources& res, bool keep, bool share)
    : renderer(r), resources(res), keepPixels(keep), atlas(share && !keep ? std::make_unique<SdlAtlas>(r) : nullptr) {}

SdlTextureCache::~SdlTextureCache() { Clear(); }

void SdlTextureCache::Free(Entry& e) {
    if (e.view) SDL_FreeSurface(e.view);
    if (e.shared) atlas->Remove({e.texture, e.area});
    else if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.pixels) SDL_FreeSurface(e.pixels);
    e = {};
}

void SdlTextureCache::Clear() {
    for (auto& [path, e] : entries) Free(e);
    entries.clear();
}

namespace {

// About five seconds at 60 drawn frames a second.
constexpr int64_t FORGET_AFTER_FRAMES = 300;

}  // namespace

bool SdlTextureCache::Want(const std::string& picture) {
    const auto it = entries.find(picture);
    if (it == entries.end()) return false;
    it->second.lastUsed = frame;
    return true;
}

void SdlTextureCache::EndFrame() {
    ++frame;
    if (frame % 60 != 0) return;
    // Known-missing pictures stay known, so their error line is not written again.
    for (auto it = entries.begin(); it != entries.end();) {
        Entry& e = it->second;
        if ((e.texture || e.pixels) && frame - e.lastUsed > FORGET_AFTER_FRAMES) {
            Free(e);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

SdlTextureCache::Picture SdlTextureCache::Get(const std::string& picture) {
    Entry& e = Load(picture);
    e.lastUsed = frame;
    return {e.texture, e.area, e.shared};
}

void SdlTextureCache::MakeTexture(const std::string& picture, Entry& e, SDL_Surface* surface) {
    e.area = {0, 0, surface->w, surface->h};
    if (atlas && sharing && SdlAtlas::Fits(surface->w, surface->h))
        if (const auto place = atlas->Add(surface)) {
            e.texture = place->texture;
            e.area = place->area;
            e.shared = true;
            return;
        }
    e.texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!e.texture) {
        Log::Error("SdlRenderer: picture '" + picture + "': no texture: " + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
}

bool SdlTextureCache::MakeLendingTexture(Entry& e, SDL_Surface* surface) {
    // A streaming texture can be locked; the software renderer's lock hands out the texture's
    // own pixels, as they are. Other renderers hand out a scratch buffer, which the comparison
    // below tells apart.
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (!t) return false;
    void* at = nullptr;
    int pitch = 0;
    bool same = SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) == 0 &&
                SDL_LockTexture(t, nullptr, &at, &pitch) == 0;
    if (same) {
        const size_t row = static_cast<size_t>(surface->w) * 4;
        for (int y = 0; same && y < surface->h; ++y)
            same = std::memcmp(static_cast<const Uint8*>(at) + static_cast<ptrdiff_t>(y) * pitch,
                               static_cast<const Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch, row) == 0;
        SDL_UnlockTexture(t);
    }
    if (!same) {
        SDL_DestroyTexture(t);
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    e.texture = t;
    e.area = {0, 0, surface->w, surface->h};
    e.lends = true;
    return true;
}

size_t SdlTextureCache::Textures() const {
    size_t n = atlas ? atlas->Pages() : 0;
    for (const auto& [path, e] : entries) n += e.texture != nullptr && !e.shared;
    return n;
}

size_t SdlTextureCache::PixelBytes() const {
    size_t bytes = atlas ? atlas->PixelBytes() : 0;
    for (const auto& [path, e] : entries) {
        int w = 0, h = 0;
        if (e.texture && !e.shared && SDL_QueryTexture(e.texture, nullptr, nullptr, &w, &h) == 0)
            bytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        if (e.pixels) bytes += static_cast<size_t>(e.pixels->h) * static_cast<size_t>(e.pixels->pitch);
    }
    return bytes;
}

const SDL_Surface* SdlTextureCache::Pixels(const std::string& picture) {
    Entry& e = Load(picture);
    e.lastUsed = frame;
    if (e.pixels || !e.lends) return e.pixels;
    // Asked for through a lock each time, in case the renderer ever moved them; the software
    // renderer's never move, and its lock and unlock do nothing else.
    void* at = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(e.texture, nullptr, &at, &pitch) != 0) return nullptr;
    SDL_UnlockTexture(e.texture);
    if (!e.view || e.view->pixels != at || e.view->pitch != pitch) {
        if (e.view) SDL_FreeSurface(e.view);
        int w = 0, h = 0;
        SDL_QueryTexture(e.texture, nullptr, nullptr, &w, &h);
        e.view = SDL_CreateRGBSurfaceWithFormatFrom(at, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    }
    return e.view;
}

namespace {

// Decodes a picture file to ARGB8888; nullptr with the reason in error. Safe on any thread. The
// header is read first, so an oversized or foreign file is refused before the decoder allocates.
SDL_Surface* Decode(const std::string& file, std::string& error) {
    if (!PictureHeader::Read(file, error)) return nullptr;
    SDL_Surface* decoded = IMG_Load(file.c_str());
    SDL_Surface* surface = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (decoded) SDL_FreeSurface(decoded);
    if (!surface) error = IMG_GetError();
    return surface;
}

}  // namespace

SdlTextureCache::Entry& SdlTextureCache::Load(const std::string& picture) {
    if (auto it = entries.find(picture); it != entries.end()) return it->second;
    const auto file = resources.Resolve(picture);
    if (!file) return Store(picture, "", nullptr, "");
    std::string error;
    SDL_Surface* surface = Decode(*file, error);
    return Store(picture, *file, surface, error);
}

SdlTextureCache::Entry& SdlTextureCache::Store(const std::string& picture, const std::string& file,
                                                     SDL_Surface* surface, std::string error) {
    Entry& e = entries[picture];
    e.lastUsed = frame;
    if (file.empty()) {
        Log::Error("SdlRenderer: picture '" + picture + "' not found");
        return e;
    }
    if (!surface) {
        Log::Error("SdlRenderer: picture '" + picture + "' (" + file + ") cannot be decoded: " + error);
        return e;
    }
    ++loaded;
    if (keepPixels && MakeLendingTexture(e, surface)) {
        SDL_FreeSurface(surface);
        return e;
    }
    MakeTexture(picture, e, surface);
    if (keepPixels) e.pixels = surface;  // resampling still has them when the texture failed
    else SDL_FreeSurface(surface);
    return e;
}

void SdlTextureCache::Prefetch(const std::vector<std::string>& pictures) {
    struct Job {
        std::string picture, file, error;
        SDL_Surface* surface = nullptr;
    };
    std::vector<Job> jobs;
    for (const std::string& p : pictures) {
        if (entries.count(p) || std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.picture == p; })) continue;
        jobs.push_back({p, resources.Resolve(p).value_or(""), "", nullptr});
    }
    if (jobs.empty()) return;
    IMG_Init(IMG_INIT_PNG);  // once, here, so the workers do not race to initialise it
    // Not worth the threads, or none to be had: this thread decodes them all. Either way every
    // picture is in before the frame queues a copy (SDL runs its queue first whenever a texture
    // being copied from is written, as an atlas page would be).
    const size_t workers = jobs.size() < 4 || !OffThread::Threaded() ? 0 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    struct Work {
        std::vector<Job>* jobs;
        std::atomic<size_t> next{0};
    } work{&jobs};
    // SDL threads, not std::thread: a decoder's error message lives in SDL's per-thread state,
    // which SDL frees only for threads it started itself.
    auto run = [](void* data) -> int {
        auto* w = static_cast<Work*>(data);
        for (size_t i; (i = w->next++) < w->jobs->size();) {
            Job& j = (*w->jobs)[i];
            if (!j.file.empty()) j.surface = Decode(j.file, j.error);
        }
        return 0;
    };
    std::vector<SDL_Thread*> threads;
    for (size_t t = 0; t < std::min(workers, jobs.size()); ++t)
        if (SDL_Thread* thread = SDL_CreateThread(run, "decode", &work)) threads.push_back(thread);
    run(&work);  // this thread helps too, and does everything when no thread could start
    for (SDL_Thread* t : threads) SDL_WaitThread(t, nullptr);
    for (Job& j : jobs) Store(j.picture, j.file, j.surface, std::move(j.error));
}

}  // namespace engine
