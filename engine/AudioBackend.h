#pragma once
// What the engine asks of a sound backend (SDL2_mixer on devices, a recorder when headless).
// Audio sources drive it; each started sound is a voice, named by an id the backend hands out.
// Voice ids are never reused within a run, so a source holding the id of a sound that has ended
// cannot stop or change a later sound by mistake. Every call with an unknown or ended voice does
// nothing (IsPlaying: false). Main thread only.
#include "engine/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    using VoiceId = int;
    static constexpr VoiceId NO_VOICE = -1;

    virtual ~AudioBackend() = default;

    // Decodes the clip's file the first time it is asked for; later calls for the same file cost
    // nothing. False (and one error line naming the file, the first time) when it cannot be decoded.
    // A streamed clip (AudioClip::stream) is not decoded ahead: it is opened when it plays.
    virtual bool Load(const AudioClip& clip) = 0;
    // Starts the clip from its beginning (loading it first if need be) at volume 0..1, looping
    // until stopped when loop is true. NO_VOICE when nothing plays (no device, bad file).
    virtual VoiceId Play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Holds the voice at its position; Resume goes on from there.
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    // 0..1. A muted source sends 0 here, and its volume again when unmuted.
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // True while the voice sounds or is paused; false once it has ended or was stopped.
    virtual bool IsPlaying(VoiceId voice) const = 0;
};

}  // namespace engine
