#pragma once
// Plays one clip at a time on the object. A virtual clock runs with every backend: each frame a
// playing source advances by the frame's real (unscaled) time, and a non-looping sound ends once
// the clip's length has passed, so headless runs and tests see IsPlaying() turn false just as on a
// device. When the engine has an audio backend (Engine::SetAudio) the sound is also sent there;
// a sound the backend ends early (or cannot play at all) ends here as well.
//
// Time counts from the frame after Play(): a sound started during a frame has played 0 s at its
// end. No game time passes while the application is paused, so the clock stops with it.
#include <memory>

#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    // Starts the clip each time the source is enabled (its object activated), when it has one.
    bool playOnAwake = true;

    // Changing to another clip stops what plays; the new one starts with the next Play().
    void SetClip(std::shared_ptr<AudioClip> value);
    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    // Read by Play(): a sound keeps the looping it was started with.
    void SetLoop(bool value) { loop = value; }
    bool Loop() const { return loop; }
    // Clamped to 0..1 (the game asks for 3.0 and 2.0, both full volume); NaN reads as 0.
    void SetVolume(float value);
    float Volume() const { return volume; }
    // A muted source goes on playing (its clock runs) at volume 0.
    void SetMute(bool value);
    bool Mute() const { return mute; }

    // Starts the clip from its beginning. Without a clip, or on a disabled or inactive source, one
    // warning line names the object and nothing plays.
    void Play();
    // Ends the sound and rewinds to 0.
    void Stop();
    // Holds the sound at its position (IsPlaying() reads false); UnPause goes on from there.
    void Pause();
    void UnPause();

    bool IsPlaying() const;
    bool IsPaused() const { return playing && paused; }
    float PlaybackTime() const { return time; }  // seconds into the clip; 0 when stopped

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioBackend* Backend() const;  // the backend holding our voice, nullptr when none or detached
    void ReleaseVoice(bool stop);
    void SendVolume();
    float EffectiveVolume() const { return mute ? 0.0f : volume; }

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;
    bool mute = false;

    bool playing = false;
    bool paused = false;
    bool playingLoop = false;  // the looping of the current sound
    float time = 0;
    int startedFrame = -1;  // the frame in which Play() ran (its time starts the frame after)
    AudioBackend* voiceBackend = nullptr;
    AudioBackend::VoiceId voice = AudioBackend::NO_VOICE;
};

}  // namespace engine
