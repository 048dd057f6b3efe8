#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr int FIRST_CHANNELS = 32;
constexpr int MAX_CHANNELS = 256;

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Without a sound device SDL's dummy driver sleeps one buffer's length per mix, and closing
    // the device waits that sleep out: a short buffer there keeps the exit quick (no one hears it).
    const char* driver = SDL_GetCurrentAudioDriver();
    const int samples = driver && std::strcmp(driver, "dummy") == 0 ? 256 : 1024;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, samples) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

int MixVolume(float volume) {
    if (!(volume > 0)) return 0;  // NaN too
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

void SdlAudio::Open() {
    if (!later) return;
    later = false;
    if (!Opened() || !waiting) return;
    const WaitingStream track = std::move(*waiting);
    waiting.reset();
    const VoiceId voice = streamVoice;  // the id its source holds
    const bool paused = streamPaused;
    streamVoice = NO_VOICE;
    streamPaused = false;
    if (PlayStream(track.clip, track.loop, track.volume) == NO_VOICE) return;  // logged why
    streamVoice = voice;
    if (paused) Pause(voice);
    else if (appPaused) SetAppPaused(true);
}

bool SdlAudio::Opened() {
    if (later) return false;  // Open() comes first
    if (tried) return open;
    // The device is opened for the first sound, not at start: a start's first frames play none.
    tried = true;
    open = OpenMixer();
    if (!open) {
        const std::string reason = SDL_GetError();
        const char* current = std::getenv("SDL_AUDIODRIVER");
        if (!current || std::string(current) != "dummy") {
            // No usable sound device: the game's sound logic keeps running on the dummy driver.
            Log::Warning("SdlAudio: no sound device (" + reason + "), playing silently");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            open = OpenMixer();
        }
    }
    if (!open) {
        Log::Error(std::string("SdlAudio: cannot open the mixer, no sound: ") + SDL_GetError());
        return false;
    }
    channelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(FIRST_CHANNELS)), NO_VOICE);
    if (const char* d = SDL_GetCurrentAudioDriver()) driver = d;
    return true;
}

SdlAudio::~SdlAudio() {
    if (!open) return;
    CloseStream();
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Load(const AudioClip& clip) {
    if (!Opened()) return false;
    // A streamed clip is opened when it plays: nothing is decoded ahead.
    if (clip.file.empty()) return false;  // silence standing in for a file that could not be read
    if (clip.stream) return !badStreams.contains(clip.file);
    if (auto it = chunks.find(clip.file); it != chunks.end()) return it->second != nullptr;
    // The file is opened and closed here: SDL_mixer 2.6 does not close it for a file it does
    // not recognise.
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(clip.file.c_str(), "rb")) {
        chunk = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!chunk) Log::Error("SdlAudio: clip '" + clip.name + "' (" + clip.file + ") cannot be decoded: " + Mix_GetError());
    chunks[clip.file] = chunk;
    return chunk != nullptr;
}

int SdlAudio::FreeChannel() {
    for (size_t c = 0; c < channelVoice.size(); ++c)
        if (!Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    // Every channel busy: grow the mixer rather than cut a sound short.
    const int have = static_cast<int>(channelVoice.size());
    if (have >= MAX_CHANNELS) return -1;
    const int now = Mix_AllocateChannels(std::min(MAX_CHANNELS, have * 2));
    channelVoice.resize(static_cast<size_t>(now), NO_VOICE);
    return now > have ? have : -1;
}

size_t SdlAudio::DecodedBytes() const {
    size_t bytes = 0;
    for (const auto& [file, chunk] : chunks)
        if (chunk) bytes += chunk->alen;
    return bytes;
}

void SdlAudio::CloseStream() {
    if (waiting) {
        waiting.reset();
        streamVoice = NO_VOICE;
        streamPaused = false;
    }
    if (!stream) return;
    Mix_HaltMusic();
    Mix_FreeMusic(stream);
    stream = nullptr;
    streamFile.clear();
    streamVoice = NO_VOICE;
    streamPaused = false;
    streamHeldByApp = false;
}

AudioBackend::VoiceId SdlAudio::PlayStream(const AudioClip& clip, bool loop, float volume) {
    // One track open at a time: whatever streamed before is closed first.
    CloseStream();
    if (later) {
        if (clip.file.empty()) return NO_VOICE;
        waiting = WaitingStream{clip, loop, volume};
        return streamVoice = nextVoice++;
    }
    if (!Load(clip)) return NO_VOICE;
    stream = Mix_LoadMUS(clip.file.c_str());
    if (!stream) {
        Log::Error("SdlAudio: clip '" + clip.name + "' (" + clip.file + ") cannot be played: " + Mix_GetError());
        badStreams[clip.file] = true;
        return NO_VOICE;
    }
    Mix_VolumeMusic(MixVolume(volume));
    if (Mix_PlayMusic(stream, loop ? -1 : 0) < 0) {
        Log::Error("SdlAudio: cannot play '" + clip.name + "': " + Mix_GetError());
        badStreams[clip.file] = true;
        CloseStream();
        return NO_VOICE;
    }
    streamFile = clip.file;
    streamVoice = nextVoice++;
    return streamVoice;
}

AudioBackend::VoiceId SdlAudio::Play(const AudioClip& clip, bool loop, float volume) {
    if (clip.stream && later) return PlayStream(clip, loop, volume);
    if (!Opened()) return NO_VOICE;
    if (clip.stream) return PlayStream(clip, loop, volume);
    if (!Load(clip)) return NO_VOICE;
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("SdlAudio: all " + std::to_string(channelVoice.size()) + " channels busy, '" + clip.name +
                     "' not played");
        return NO_VOICE;
    }
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunks[clip.file], loop ? -1 : 0) < 0) {
        Log::Error("SdlAudio: cannot play '" + clip.name + "': " + Mix_GetError());
        return NO_VOICE;
    }
    const VoiceId voice = nextVoice++;
    channelVoice[static_cast<size_t>(channel)] = voice;
    return voice;
}

int SdlAudio::ChannelOf(VoiceId voice) const {
    if (voice == NO_VOICE) return -1;
    const auto it = std::find(channelVoice.begin(), channelVoice.end(), voice);
    if (it == channelVoice.end()) return -1;
    const int channel = static_cast<int>(it - channelVoice.begin());
    return Mix_Playing(channel) ? channel : -1;  // a paused channel still counts as playing
}

void SdlAudio::Stop(VoiceId voice) {
    if (IsStream(voice)) {
        CloseStream();
        return;
    }
    const int c = ChannelOf(voice);
    if (c < 0) return;
    Mix_HaltChannel(c);
    channelVoice[static_cast<size_t>(c)] = NO_VOICE;
    std::erase(heldByApp, c);
}

void SdlAudio::Pause(VoiceId voice) {
    if (IsStream(voice)) {
        if (stream && Mix_PlayingMusic()) Mix_PauseMusic();
        streamPaused = true;
        streamHeldByApp = false;  // the source's own pause outlasts the app's
        return;
    }
    if (const int c = ChannelOf(voice); c >= 0) {
        Mix_Pause(c);
        std::erase(heldByApp, c);  // the source's own pause outlasts the app's
    }
}

void SdlAudio::Resume(VoiceId voice) {
    if (IsStream(voice)) {
        streamPaused = false;
        if (stream && !streamHeldByApp) Mix_ResumeMusic();
        return;
    }
    if (const int c = ChannelOf(voice); c >= 0 && std::find(heldByApp.begin(), heldByApp.end(), c) == heldByApp.end())
        Mix_Resume(c);
}

void SdlAudio::SetVolume(VoiceId voice, float volume) {
    if (IsStream(voice)) {
        if (waiting) waiting->volume = volume;
        else Mix_VolumeMusic(MixVolume(volume));
        return;
    }
    if (const int c = ChannelOf(voice); c >= 0) Mix_Volume(c, MixVolume(volume));
}

bool SdlAudio::IsPlaying(VoiceId voice) const {
    if (IsStream(voice)) return waiting || Mix_PlayingMusic() != 0;  // a paused stream still counts as playing
    return ChannelOf(voice) >= 0;
}

void SdlAudio::SetAppPaused(bool paused) {
    appPaused = paused;
    if (!open) return;
    if (paused) {
        if (stream && Mix_PlayingMusic() && !Mix_PausedMusic()) {
            Mix_PauseMusic();
            streamHeldByApp = true;
        }
        for (int c = 0; c < static_cast<int>(channelVoice.size()); ++c)
            if (Mix_Playing(c) && !Mix_Paused(c)) {
                Mix_Pause(c);
                heldByApp.push_back(c);
            }
    } else {
        for (int c : heldByApp) Mix_Resume(c);
        heldByApp.clear();
        if (streamHeldByApp && !streamPaused) Mix_ResumeMusic();
        streamHeldByApp = false;
    }
}

}  // namespace engine
