#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SdlAudio.h"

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
    ASSERT_NE(a, AudioBackend::kNoVoice);
    ASSERT_NE(b, AudioBackend::kNoVoice);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->IsPlaying(a));
    EXPECT_TRUE(audio->IsPlaying(b));
    EXPECT_EQ(audio->DecodedFiles(), 1);  // decoded once

    audio->Stop(a);
    EXPECT_FALSE(audio->IsPlaying(a));
    EXPECT_TRUE(audio->IsPlaying(b));

    // The channel a had is free again; its new sound is not reachable through the old id.
    const auto c = audio->Play(clip, false, 1);
    ASSERT_NE(c, AudioBackend::kNoVoice);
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
        ASSERT_NE(v, AudioBackend::kNoVoice);
        EXPECT_TRUE(audio->IsPlaying(v));
    }
}

TEST_F(SdlAudioTest, AnUndecodableClipFailsWithOneLineNamingItsFile) {
    Log::Capture log;
    AudioClip bad{"bad", (dir / "bad.wav").string(), 1};
    std::ofstream((dir / "bad.wav").string()) << "not a wav";
    EXPECT_FALSE(audio->Load(bad));
    EXPECT_EQ(audio->Play(bad, false, 1), AudioBackend::kNoVoice);
    EXPECT_EQ(audio->Play(bad, false, 1), AudioBackend::kNoVoice);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(bad.file, LogLevel::Error));
    EXPECT_FALSE(audio->IsPlaying(AudioBackend::kNoVoice));
}

}  // namespace
