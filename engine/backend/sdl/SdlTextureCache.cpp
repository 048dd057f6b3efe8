#include "engine/backend/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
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
// With maxSide, a picture longer than that on a side is scaled down to it, its proportions kept
// (the size it had is put in from, else from stays 0).
// The decoders' buffers of large pictures, held a few at a time: eight threads decoding 4096 x
// 4096 pictures at once held a gigabyte, only to keep a few megabytes of them.
class DecodeBudget {
public:
    static constexpr int64_t LARGE = 1 << 20;   // pixels: a picture above is counted
    static constexpr int64_t LIMIT = 1 << 24;   // pixels decoded at once (one 4096 x 4096)
    void Take(int64_t pixels) {
        std::unique_lock<std::mutex> lock(mutex);
        freed.wait(lock, [&] { return inFlight == 0 || inFlight + pixels <= LIMIT; });
        inFlight += pixels;
    }
    void Give(int64_t pixels) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            inFlight -= pixels;
        }
        freed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable freed;
    int64_t inFlight = 0;
};
DecodeBudget decodeBudget;

// surface scaled down to fit maxSide on its longer side, in its own format; nullptr when it
// already fits or cannot be scaled.
SDL_Surface* ScaledDown(SDL_Surface* surface, int maxSide) {
    const int longer = std::max(surface->w, surface->h);
    if (maxSide <= 0 || longer <= maxSide) return nullptr;
    const int w = std::max(1, static_cast<int>(static_cast<int64_t>(surface->w) * maxSide / longer));
    const int h = std::max(1, static_cast<int>(static_cast<int64_t>(surface->h) * maxSide / longer));
    SDL_Surface* kept = SDL_CreateRGBSurfaceWithFormat(0, w, h, surface->format->BitsPerPixel, surface->format->format);
    if (!kept || SDL_SoftStretchLinear(surface, nullptr, kept, nullptr) != 0) {
        if (kept) SDL_FreeSurface(kept);
        return nullptr;  // kept as decoded, then: drawn as before, only with more memory
    }
    return kept;
}

SDL_Surface* Decode(const std::string& file, std::string& error, int maxSide = 0, SDL_Point* from = nullptr) {
    const std::optional<PictureHeader> header = PictureHeader::Read(file, error);
    if (!header) return nullptr;
    const int64_t pixels = int64_t{header->width} * header->height;
    const bool large = pixels > DecodeBudget::LARGE;
    if (large) decodeBudget.Take(pixels);
    SDL_Surface* decoded = IMG_Load(file.c_str());
    // Scaled in the decoder's format where it can be (SDL stretches 32-bit surfaces only), so the
    // full-size picture is never held twice.
    if (decoded && decoded->format->BytesPerPixel == 4)
        if (SDL_Surface* kept = ScaledDown(decoded, maxSide)) {
            if (from) *from = {decoded->w, decoded->h};
            SDL_FreeSurface(decoded);
            decoded = kept;
        }
    SDL_Surface* surface = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (decoded) SDL_FreeSurface(decoded);
    if (surface)
        if (SDL_Surface* kept = ScaledDown(surface, maxSide)) {
            if (from) *from = {surface->w, surface->h};
            SDL_FreeSurface(surface);
            surface = kept;
        }
    if (large) decodeBudget.Give(pixels);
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

void SdlTextureCache::Prefetch(const std::vector<std::string>& pictures, const std::vector<int>& drawnSides) {
    struct Job {
        std::string picture, file, error;
        SDL_Surface* surface = nullptr;
        int maxSide = 0;
        SDL_Point from{};  // the size decoded, when kept smaller
    };
    std::vector<Job> jobs;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string& p = pictures[i];
        const int drawn = i < drawnSides.size() ? drawnSides[i] : 0;
        auto same = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.picture == p; });
        // A picture drawn at several sizes in the frame is kept for the largest.
        if (same != jobs.end()) {
            if (same->maxSide > 0) same->maxSide = drawn > 0 ? std::max(same->maxSide, PictureHeader::KeptSide(drawn)) : 0;
            continue;
        }
        if (entries.count(p)) continue;
        jobs.push_back({p, resources.Resolve(p).value_or(""), "", nullptr, drawn > 0 ? PictureHeader::KeptSide(drawn) : 0, {}});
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
            if (!j.file.empty()) j.surface = Decode(j.file, j.error, j.maxSide, &j.from);
        }
        return 0;
    };
    std::vector<SDL_Thread*> threads;
    for (size_t t = 0; t < std::min(workers, jobs.size()); ++t)
        if (SDL_Thread* thread = SDL_CreateThread(run, "decode", &work)) threads.push_back(thread);
    run(&work);  // this thread helps too, and does everything when no thread could start
    for (SDL_Thread* t : threads) SDL_WaitThread(t, nullptr);
    // Pictures far larger than they are drawn: one line for the frame's, the first few named.
    int scaled = 0;
    std::string named;
    for (const Job& j : jobs) {
        if (j.from.x == 0 || !j.surface) continue;
        if (++scaled <= 3)
            named += (scaled > 1 ? ", " : "") + ("'" + j.picture + "' ") + std::to_string(j.from.x) + " x " + std::to_string(j.from.y) +
                     " to " + std::to_string(j.surface->w) + " x " + std::to_string(j.surface->h);
    }
    if (scaled > 0)
        Log::Warning("SdlRenderer: " + std::to_string(scaled) + " picture(s) far larger than they are drawn are kept scaled down (" +
                     named + (scaled > 3 ? " and " + std::to_string(scaled - 3) + " more" : "") + ")");
    for (Job& j : jobs) Store(j.picture, j.file, j.surface, std::move(j.error));
}

}  // namespace engine
