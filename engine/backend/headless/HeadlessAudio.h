#pragma once
// The sound backend of runs without a device: plays nothing and records what it was asked to do,
// for tests and for checking a headless run. Without a clock a voice lives until it is stopped
// (or ended by Finish); given the engine's clock (SetClock), a non-looping voice also ends once
// its clip's length of real time has passed, as on a device, so a long run keeps no dead voices.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/AudioBackend.h"
#include "engine/Time.h"

namespace engine {

class HeadlessAudio : public AudioBackend {
public:
    struct PlayRecord {
        VoiceId voice;
        std::string clip;  // clip name
        std::string file;
        bool loop;
        float volume;  // as sent, 0..1
    };

    // The clock voices are timed by (e.g. &engine.time); not owned, nullptr for none.
    void SetClock(const Time* clock) { this->clock = clock; }

    bool Load(const AudioClip& clip) override;
    VoiceId Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;

    // Ends a voice as a device does at the end of a sound (or when it drops one).
    void Finish(VoiceId voice);
    // True: every Play fails (NO_VOICE), as with no device or an undecodable file.
    bool failPlays = false;

    const std::vector<PlayRecord>& Plays() const { return plays; }  // oldest first
    const std::vector<VoiceId>& Stops() const { return stops; }     // voices stopped, in order
    bool IsLoaded(const std::string& file) const { return loaded.contains(file); }
    int LoadedFiles() const { return static_cast<int>(loaded.size()); }
    int LiveVoices() const;
    float VolumeOf(VoiceId voice) const;  // -1 when the voice is not alive
    bool IsPaused(VoiceId voice) const;
    void ClearRecords();

private:
    struct Voice {
        float volume;
        bool loop;
        float length;      // seconds
        float startedAt;   // clock time at Play
        float pausedFor = 0;
        float pausedAt = -1;  // clock time of the pause in effect, -1 when none
    };
    const Voice* Live(VoiceId voice) const;  // nullptr when unknown or ended
    Voice* Live(VoiceId voice);
    bool Ended(const Voice& v) const;
    float Now() const { return clock ? clock->unscaledTime : 0.0f; }
    void Prune();

    const Time* clock = nullptr;
    std::set<std::string> loaded;
    std::map<VoiceId, Voice> voices;
    std::vector<PlayRecord> plays;
    std::vector<VoiceId> stops;
    VoiceId nextVoice = 1;
};

}  // namespace engine
