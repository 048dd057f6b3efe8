#pragma once
// Sound over SDL2_mixer: each effect's file decoded once (Mix_LoadWAV); each voice plays on a
// mixer channel of its own. A streamed clip (AudioClip::stream: music) plays on SDL_mixer's music
// stream instead, decoded from its file a buffer at a time: it is opened when it starts, and
// starting another streamed clip closes it, so one track at most is open. The device is opened
// for the first clip loaded or played, not before. With no sound device the dummy audio driver is
// used, so sounds still start, run for their length and end, silently. If even that fails (or
// SDL_mixer cannot be opened), nothing plays (Play returns NO_VOICE) and one error line says why
// at the first sound.
//
// Started Later (a browser page, where making the sound device stalls the page for a good part of
// its start), the mixer opens at Open(), not at the first sound. Until then effects do not play
// (NO_VOICE) and a streamed clip waits: Play hands out its voice, which counts as playing and takes
// pauses and volumes, and the track starts when the mixer opens.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudio : public AudioBackend {
public:
    enum class Start { AtFirstSound, Later };
    explicit SdlAudio(Start start = Start::AtFirstSound) : later(start == Start::Later) {}
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the mixer of an SdlAudio started Later and starts the track waiting for it; does
    // nothing after the first call, or when not started Later.
    void Open();
    // True when the mixer is open (possibly on the dummy driver); opens it if nothing has yet
    // (false until Open() when started Later).
    bool Ready() { return Opened(); }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...); "" when not open.
    const std::string& DriverName() const { return driver; }

    bool Load(const AudioClip& clip) override;
    VoiceId Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;

    // The app went to the background (true) or came back: every sounding voice is held, and
    // later resumed (voices paused by their sources stay paused).
    void SetAppPaused(bool paused);

    // Files decoded whole (effects) and their samples' size in bytes; streamed clips never count.
    int DecodedFiles() const { return static_cast<int>(chunks.size()); }
    size_t DecodedBytes() const;
    // The streamed clip's file open now ("" when none).
    const std::string& StreamFile() const { return streamFile; }

private:
    bool Opened();  // opens the mixer at the first call; true when it is open
    int ChannelOf(VoiceId voice) const;  // -1 when the voice has ended or is unknown
    int FreeChannel();
    bool IsStream(VoiceId voice) const { return voice != NO_VOICE && voice == streamVoice; }
    VoiceId PlayStream(const AudioClip& clip, bool loop, float volume);
    void CloseStream();

    bool tried = false;  // the mixer's opening was tried (Opened)
    struct WaitingStream {
        AudioClip clip;
        bool loop = false;
        float volume = 1;
    };
    bool later = false;                        // started Later and Open() not called yet
    std::optional<WaitingStream> waiting;      // the track played before the mixer opened
    bool appPaused = false;
    bool open = false;
    std::string driver;
    std::map<std::string, Mix_Chunk*> chunks;  // by file; nullptr: cannot be decoded
    std::vector<VoiceId> channelVoice;         // the voice each channel plays (or last played)
    std::vector<int> heldByApp;                // channels paused by SetAppPaused(true)
    Mix_Music* stream = nullptr;               // the open streamed clip, if any
    std::string streamFile;
    VoiceId streamVoice = NO_VOICE;
    bool streamPaused = false;                 // by its source
    bool streamHeldByApp = false;
    std::map<std::string, bool> badStreams;    // files that could not be opened (logged once)
    VoiceId nextVoice = 1;
};

}  // namespace engine
