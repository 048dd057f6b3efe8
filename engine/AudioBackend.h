#pragma once
// What the engine asks of a sound backend. (Being filled in with the audio sources.)
namespace engine {
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
};
}  // namespace engine
