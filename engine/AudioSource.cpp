#include "engine/AudioSource.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
namespace {
// Frame times add up in floats; a sound this close to its end has ended.
constexpr float END_SLACK = 1e-5f;
}  // namespace

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    if (value == clip) return;
    if (playing) Stop();
    clip = std::move(value);
}

void AudioSource::SetVolume(float value) {
    volume = value >= 0 ? Clamp01(value) : 0.0f;  // also catches NaN
    SendVolume();
}

void AudioSource::SetMute(bool value) {
    if (mute == value) return;
    mute = value;
    SendVolume();
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource.Play: no clip on '" + sceneObject().name + "'");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource.Play: '" + sceneObject().name + "' is disabled or inactive; nothing plays");
        return;
    }
    ReleaseVoice(true);
    playing = true;
    paused = false;
    playingLoop = loop;
    time = 0;
    startedFrame = engine().InFrame() ? engine().time.frameCount : -1;
    if (AudioBackend* b = engine().Audio()) {
        voice = b->Play(*clip, playingLoop, EffectiveVolume());
        if (voice != AudioBackend::NO_VOICE) voiceBackend = b;
    }
}

void AudioSource::Stop() {
    ReleaseVoice(true);
    playing = false;
    paused = false;
    time = 0;
}

void AudioSource::Pause() {
    if (!playing || paused) return;
    paused = true;
    if (AudioBackend* b = Backend()) b->Pause(voice);
}

void AudioSource::UnPause() {
    if (!playing || !paused) return;
    paused = false;
    if (AudioBackend* b = Backend()) b->Resume(voice);
}

bool AudioSource::IsPlaying() const {
    if (!playing || paused) return false;
    if (const AudioBackend* b = Backend()) return b->IsPlaying(voice);
    return true;
}

void AudioSource::Update() {
    if (!playing || paused) return;
    if (AudioBackend* b = Backend(); b && !b->IsPlaying(voice)) {
        // The device ended it (or dropped it): so does the source.
        voice = AudioBackend::NO_VOICE;
        voiceBackend = nullptr;
        playing = false;
        time = 0;
        return;
    }
    if (startedFrame == engine().time.frameCount) return;
    time += engine().time.unscaledDeltaTime;
    const float length = clip ? clip->length : 0.0f;
    if (playingLoop) {
        time = length > 0 ? std::fmod(time, length) : 0.0f;
        return;
    }
    if (time >= length - END_SLACK) {
        // The device plays out its last buffer by itself; stopping it here could cut the tail.
        ReleaseVoice(false);
        playing = false;
        time = 0;
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (playing) Stop();
}

AudioBackend* AudioSource::Backend() const {
    if (voice == AudioBackend::NO_VOICE || !voiceBackend) return nullptr;
    // A backend swapped out since the sound started may be gone: never call it.
    return engine().Audio() == voiceBackend ? voiceBackend : nullptr;
}

void AudioSource::ReleaseVoice(bool stop) {
    if (stop)
        if (AudioBackend* b = Backend()) b->Stop(voice);
    voice = AudioBackend::NO_VOICE;
    voiceBackend = nullptr;
}

void AudioSource::SendVolume() {
    if (AudioBackend* b = Backend()) b->SetVolume(voice, EffectiveVolume());
}

}  // namespace engine
