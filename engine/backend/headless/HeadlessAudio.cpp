/*
 * Stands in for a sound device: it plays nothing, but keeps a table of voices, times them against
 * a clock and records plays and stops. A voice that has run out may stay in the table until the
 * next Play prunes it, so queries go through Live or Ended rather than trusting its presence.
 * Without a clock, voices last until Stop or Finish removes them.
 */
#include "engine/backend/headless/HeadlessAudio.h"

#include <algorithm>

namespace engine {
namespace {
constexpr float END_SLACK = 1e-5f;  // as the sources' clocks: float frame times add up short
}  // namespace

bool HeadlessAudio::Load(const AudioClip& clip) {
    loaded.insert(clip.file);
    return true;
}

AudioBackend::VoiceId HeadlessAudio::Play(const AudioClip& clip, bool loop, float volume) {
    // A refused play leaves no trace: no record, no loaded file and no voice id used up.
    if (failPlays) return NO_VOICE;
    Prune();
    Load(clip);
    const VoiceId id = nextVoice++;
    voices.emplace(id, Voice{volume, loop, clip.length, Now()});
    plays.push_back({id, clip.name, clip.file, loop, volume});
    return id;
}

void HeadlessAudio::Stop(VoiceId voice) {
    // A voice that already ended is erased without a record; Finish never records one.
    if (Live(voice)) stops.push_back(voice);
    voices.erase(voice);
}

void HeadlessAudio::Pause(VoiceId voice) {
    if (Voice* v = Live(voice); v && v->pausedAt < 0) v->pausedAt = Now();
}

void HeadlessAudio::Resume(VoiceId voice) {
    if (Voice* v = Live(voice); v && v->pausedAt >= 0) {
        // Pauses add up here and are taken off the playing time. A 2-second clip started at 10,
        // paused at 11 and resumed at 15 ends at 16.
        v->pausedFor += Now() - v->pausedAt;
        v->pausedAt = -1;
    }
}

void HeadlessAudio::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Live(voice)) v->volume = volume;
}

bool HeadlessAudio::IsPlaying(VoiceId voice) const { return Live(voice) != nullptr; }

void HeadlessAudio::Finish(VoiceId voice) { voices.erase(voice); }

int HeadlessAudio::LiveVoices() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [this](const auto& e) { return !Ended(e.second); }));
}

float HeadlessAudio::VolumeOf(VoiceId voice) const {
    const Voice* v = Live(voice);
    return v ? v->volume : -1.0f;
}

bool HeadlessAudio::IsPaused(VoiceId voice) const {
    const Voice* v = Live(voice);
    return v && v->pausedAt >= 0;
}

void HeadlessAudio::ClearRecords() {
    plays.clear();
    stops.clear();
}

// While a voice is paused its time is frozen at pausedAt, so it cannot run out. Looping voices
// never end by themselves.
bool HeadlessAudio::Ended(const Voice& v) const {
    if (!clock || v.loop) return false;
    const float until = v.pausedAt >= 0 ? v.pausedAt : Now();
    return until - v.startedAt - v.pausedFor >= v.length - END_SLACK;
}

const HeadlessAudio::Voice* HeadlessAudio::Live(VoiceId voice) const {
    const auto it = voices.find(voice);
    return it == voices.end() || Ended(it->second) ? nullptr : &it->second;
}

HeadlessAudio::Voice* HeadlessAudio::Live(VoiceId voice) {
    return const_cast<Voice*>(static_cast<const HeadlessAudio*>(this)->Live(voice));
}

void HeadlessAudio::Prune() {
    std::erase_if(voices, [this](const auto& e) { return Ended(e.second); });
}

}  // namespace engine
