#pragma once
// Sound over SDL2_mixer: clips decoded once (Mix_LoadWAV), each playing source on its own mixer
// channel. With no sound device the dummy audio driver is used, so everything still works,
// silently. If even that fails, every call is a harmless no-op (one error line at start).
#include <map>
#include <string>

#include "engine/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class Resources;

class SdlAudio : public AudioBackend {
public:
    // resources finds the clip files; not owned, must outlive this.
    explicit SdlAudio(const Resources& resources);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // True when the mixer is open (possibly on the dummy driver).
    bool Ready() const { return open; }
    const std::string& DriverName() const { return driver; }

    // The decoded clip of a resource path, loaded on first use; nullptr when missing.
    Mix_Chunk* Clip(const std::string& path);

private:
    const Resources& resources;
    bool open = false;
    std::string driver;
    std::map<std::string, Mix_Chunk*> clips;  // nullptr: known missing
};

}  // namespace engine
