#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "tests/engine/OggFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of `seconds` of a square wave.
void WriteWav(const std::string& file, float seconds) {
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds), bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x2000 : 0xE000);
}

// The real mixer on SDL's dummy audio driver: sounds run silently.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = fs::temp_directory_path() / ("varrow-sdl-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        WriteWav((dir / "long.wav").string(), 30);
        clip.name = "long";
        clip.file = (dir / "long.wav").string();
        clip.length = 30;
        ASSERT_EQ(SDL_Init(0), 0);
        audio = std::make_unique<SdlAudio>();
        ASSERT_TRUE(audio->Ready());
    }
    void TearDown() override {
        audio.reset();
        SDL_Quit();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    AudioClip clip;
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, RunsOnTheDummyDriver) { EXPECT_EQ(audio->DriverName(), "dummy"); }

TEST_F(SdlAudioTest, VoicesPlayUntilStoppedAndIdsAreNeverReused) {
    const auto a = audio->Play(clip, false, 1);
    const auto b = audio->Play(clip, true, 0.5f);
    ASSERT_NE(a, AudioBackend::NO_VOICE);
    ASSERT_NE(b, AudioBackend::NO_VOICE);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->IsPlaying(a));
    EXPECT_TRUE(audio->IsPlaying(b));
    EXPECT_EQ(audio->DecodedFiles(), 1);  // decoded once

    audio->Stop(a);
    EXPECT_FALSE(audio->IsPlaying(a));
    EXPECT_TRUE(audio->IsPlaying(b));

    // The channel a had is free again; its new sound is not reachable through the old id.
    const auto c = audio->Play(clip, false, 1);
    ASSERT_NE(c, AudioBackend::NO_VOICE);
    EXPECT_NE(c, a);
    audio->Stop(a);
    audio->SetVolume(a, 0);
    EXPECT_TRUE(audio->IsPlaying(c));
}

TEST_F(SdlAudioTest, PausedVoicesStillCountAsPlayingAndTheAppPauseKeepsTheirOwnPause) {
    const auto held = audio->Play(clip, false, 1);
    const auto other = audio->Play(clip, false, 1);
    audio->Pause(held);
    EXPECT_TRUE(audio->IsPlaying(held));

    audio->SetAppPaused(true);
    audio->Resume(other);  // the app's hold outlasts a source's resume
    audio->SetAppPaused(false);
    EXPECT_TRUE(audio->IsPlaying(held));
    EXPECT_TRUE(audio->IsPlaying(other));
    audio->Resume(held);
    EXPECT_TRUE(audio->IsPlaying(held));
}

TEST_F(SdlAudioTest, ManyVoicesGrowTheMixerInsteadOfCuttingSoundsShort) {
    std::vector<AudioBackend::VoiceId> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(audio->Play(clip, false, 1));
    for (auto v : voices) {
        ASSERT_NE(v, AudioBackend::NO_VOICE);
        EXPECT_TRUE(audio->IsPlaying(v));
    }
}

TEST_F(SdlAudioTest, AnUndecodableClipFailsWithOneLineNamingItsFile) {
    Log::Capture log;
    AudioClip bad{"bad", (dir / "bad.wav").string(), 1};
    std::ofstream((dir / "bad.wav").string()) << "not a wav";
    EXPECT_FALSE(audio->Load(bad));
    EXPECT_EQ(audio->Play(bad, false, 1), AudioBackend::NO_VOICE);
    EXPECT_EQ(audio->Play(bad, false, 1), AudioBackend::NO_VOICE);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(bad.file, LogLevel::Error));
    EXPECT_FALSE(audio->IsPlaying(AudioBackend::NO_VOICE));
}

// Music streams: the shipped tracks as they are packaged.
class SdlStreamTest : public SdlAudioTest {
protected:
    static AudioClip Track(const std::string& name) {
        return AudioClip{name, std::string(VARROW_GENERATED_ASSETS_DIR) + "/sound/" + name + ".ogg", 40, true};
    }
    AudioClip Written(const std::string& name, const std::string& bytes) const {
        const std::string file = (dir / (name + ".ogg")).string();
        std::ofstream(file, std::ios::binary) << bytes;
        return AudioClip{name, file, 1, true};
    }
};

TEST_F(SdlStreamTest, AStreamedClipIsNeverDecodedWholeAndOneTrackAtMostIsOpen) {
    const AudioClip level = Track("Music_Level"), timed = Track("Music_Timed");
    EXPECT_TRUE(audio->Load(level));
    EXPECT_EQ(audio->DecodedFiles(), 0);  // nothing decoded ahead
    const auto a = audio->Play(level, false, 1);
    ASSERT_NE(a, AudioBackend::NO_VOICE);
    EXPECT_TRUE(audio->IsPlaying(a));
    EXPECT_EQ(audio->StreamFile(), level.file);

    // An effect alongside keeps to its own channel.
    const auto fx = audio->Play(clip, false, 1);
    EXPECT_TRUE(audio->IsPlaying(fx));

    const auto b = audio->Play(timed, false, 0.5f);
    ASSERT_NE(b, AudioBackend::NO_VOICE);
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio->IsPlaying(a));  // the first track was closed
    EXPECT_TRUE(audio->IsPlaying(b));
    EXPECT_EQ(audio->StreamFile(), timed.file);
    audio->Stop(a);  // an old id reaches nothing
    audio->SetVolume(a, 0);
    EXPECT_TRUE(audio->IsPlaying(b));
    EXPECT_TRUE(audio->IsPlaying(fx));
    EXPECT_EQ(audio->DecodedFiles(), 1);  // the effect alone
    EXPECT_LE(audio->DecodedBytes(), 30u * 44100 * 4 + 4096);  // the effect at the mixer's rate, no track

    audio->Pause(b);
    EXPECT_TRUE(audio->IsPlaying(b));
    audio->SetAppPaused(true);
    audio->SetAppPaused(false);  // the source's own pause outlasts the app's
    audio->Resume(b);
    EXPECT_TRUE(audio->IsPlaying(b));

    audio->Stop(b);
    EXPECT_FALSE(audio->IsPlaying(b));
    EXPECT_EQ(audio->StreamFile(), "");
}

TEST_F(SdlStreamTest, ADamagedTrackIsOneLineNamingItsFileAndSilence) {
    const std::string good = varrow_test::ShippedOgg();
    const std::string cases[] = {"not audio at all", good.substr(0, 40), varrow_test::ZeroChannelOgg()};
    int n = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(n);
        Log::Capture log;
        const AudioClip bad = Written("bad" + std::to_string(n++), bytes);
        EXPECT_EQ(audio->Play(bad, false, 1), AudioBackend::NO_VOICE);
        EXPECT_EQ(audio->Play(bad, false, 1), AudioBackend::NO_VOICE);  // not tried again
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(bad.file, LogLevel::Error));
        EXPECT_EQ(audio->StreamFile(), "");
        // The same bytes as an effect: one line too, and no sound.
        AudioClip effect = bad;
        effect.stream = false;
        EXPECT_EQ(audio->Play(effect, false, 1), AudioBackend::NO_VOICE);
        EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    }
    // A track with no file (the sound list's stand-in for a missing one) is silent, quietly.
    Log::Capture log;
    EXPECT_EQ(audio->Play(AudioClip{"gone", "", 30, true}, false, 1), AudioBackend::NO_VOICE);
    EXPECT_TRUE(log.Entries().empty());
}

// A run that plays nothing never opens the device, and so never waits for SDL to let a device's
// last buffers drain when it closes (two buffers' length on every driver).
TEST(SdlAudioOpening, TheDeviceOpensAtTheFirstSoundAndNotBefore) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    const fs::path file = fs::temp_directory_path() / ("varrow-sdl-audio-open-" + std::to_string(::getpid()) + ".wav");
    WriteWav(file.string(), 0.5f);
    {
        SdlAudio audio;
        audio.SetAppPaused(true);
        audio.SetAppPaused(false);
        EXPECT_FALSE(audio.IsPlaying(AudioBackend::NO_VOICE));
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_TRUE(audio.Load(AudioClip{"short", file.string(), 0.5f, false}));
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_EQ(audio.DriverName(), "dummy");
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_Quit();
    fs::remove(file);
}

}  // namespace

// Opened later (a page opens the sound device after its first frame): the menu's track, asked for
// before, starts when the mixer opens, with the voice its source holds and what was done to it.
TEST_F(SdlStreamTest, ATrackPlayedBeforeALaterMixerOpensStartsWithItAsLeft) {
    audio.reset();
    const AudioClip level = Track("Music_Level"), timed = Track("Music_Timed");
    {
        // A track stopped before the mixer opens never starts.
        SdlAudio stopped(SdlAudio::Start::Later);
        const auto gone = stopped.Play(level, true, 1);
        ASSERT_NE(gone, AudioBackend::NO_VOICE);
        stopped.Stop(gone);
        EXPECT_FALSE(stopped.IsPlaying(gone));
        stopped.Open();
        ASSERT_TRUE(stopped.Ready());
        EXPECT_EQ(stopped.StreamFile(), "");
        EXPECT_FALSE(stopped.IsPlaying(gone));
    }
    SdlAudio later(SdlAudio::Start::Later);
    EXPECT_FALSE(later.Ready());
    EXPECT_EQ(later.Play(clip, false, 1), AudioBackend::NO_VOICE);  // effects wait for nothing
    const auto first = later.Play(level, true, 1);
    const auto track = later.Play(timed, true, 1);  // one track at most, as when open
    ASSERT_NE(track, AudioBackend::NO_VOICE);
    EXPECT_FALSE(later.IsPlaying(first));
    EXPECT_TRUE(later.IsPlaying(track));
    EXPECT_EQ(later.StreamFile(), "");
    later.SetVolume(track, 0);
    later.Pause(track);

    later.Open();
    ASSERT_TRUE(later.Ready());
    EXPECT_EQ(later.StreamFile(), timed.file);
    EXPECT_TRUE(later.IsPlaying(track));
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    later.Resume(track);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    later.Open();  // once only
    EXPECT_EQ(later.StreamFile(), timed.file);
    later.Stop(track);
    EXPECT_FALSE(later.IsPlaying(track));
}
