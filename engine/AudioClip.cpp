/*
 * Builds shared clips from resource metadata. Load looks the path up and passes the result to
 * FromInfo, so both routes fill the fields alike.
 */
#include "engine/AudioClip.h"

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromInfo(const ClipInfo& info) {
    // Streaming starts off; whoever wants it sets the flag on the returned clip.
    return std::make_shared<AudioClip>(AudioClip{info.name, info.file, info.length, false});
}

std::shared_ptr<AudioClip> AudioClip::Load(const Resources& resources, const std::string& path) {
    std::string problem;
    const auto info = resources.LoadClip(path, &problem);
    if (!info) {
        Log::Error("AudioClip: '" + path + "': " + problem);
        return nullptr;
    }
    return FromInfo(*info);
}

}  // namespace engine
