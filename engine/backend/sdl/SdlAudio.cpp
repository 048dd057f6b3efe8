#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

SdlAudio::SdlAudio(const Resources& res) : resources(res) {
    open = OpenMixer();
    if (!open) {
        const std::string reason = Mix_GetError();
        const char* current = std::getenv("SDL_AUDIODRIVER");
        if (!current || std::string(current) != "dummy") {
            // No usable sound device: keep the game's sound logic running on the dummy driver.
            Log::Warning("SdlAudio: no sound device (" + reason + "), playing silently");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            open = OpenMixer();
        }
    }
    if (!open) {
        Log::Error(std::string("SdlAudio: cannot open the mixer: ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    if (const char* d = SDL_GetCurrentAudioDriver()) driver = d;
}

SdlAudio::~SdlAudio() {
    if (!open) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : clips)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Clip(const std::string& path) {
    if (!open) return nullptr;
    if (auto it = clips.find(path); it != clips.end()) return it->second;
    Mix_Chunk*& slot = clips[path];
    const auto file = resources.Resolve(path);
    if (!file) {
        Log::Error("SdlAudio: clip '" + path + "' not found");
        return slot = nullptr;
    }
    slot = Mix_LoadWAV(file->c_str());
    if (!slot) Log::Error("SdlAudio: clip '" + path + "' (" + *file + ") cannot be decoded: " + Mix_GetError());
    return slot;
}

}  // namespace engine
