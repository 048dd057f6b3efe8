#pragma once
// A sound: the clip's name, the file a backend decodes, and its length. Shared by the sources and
// lists that use it (std::shared_ptr); the samples themselves live in the audio backend.
#include <memory>
#include <string>

namespace engine {

class Resources;
struct ClipInfo;

struct AudioClip {
    std::string name;  // the clip name (file name without extension): sounds are asked for by it
    std::string file;  // the resolved file path; "" for silence (a file that could not be read)
    float length = 0;  // seconds
    // Played from its file as it sounds (music) instead of decoded whole first; a backend keeps
    // at most one such clip open at a time.
    bool stream = false;

    static std::shared_ptr<AudioClip> FromInfo(const ClipInfo& info);
    // The clip of a resource path ("Sound/click"); nullptr and one error line naming the path when
    // the file is missing or is not a sound WAV or OGG Vorbis file.
    static std::shared_ptr<AudioClip> Load(const Resources& resources, const std::string& path);
};

}  // namespace engine
