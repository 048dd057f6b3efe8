#pragma once
// The format of a sound file read from its headers alone: a WAV file's chunk layout and "fmt "
// chunk, or an Ogg Vorbis file's identification header. Refuses what no player can play: no
// channels, no sample rate, chunks that run past the end of the file.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class SoundHeader {
public:
    int channels = 0;
    int sampleRate = 0;  // samples per second per channel
    float length = 0;    // seconds (WAV; 0 where the header does not say)

    // The header of file, or nullopt with the reason in problem.
    static std::optional<SoundHeader> Read(const std::string& file, std::string& problem);
};

}  // namespace engine
