/*
 * Checks what an AudioSource passes on to its audio backend, using a backend that records calls
 * instead of making sound. The source's Play starts a voice there; later volume, mute, pause and
 * stop calls act on that voice, and the tests read the result back by voice id. Time moves only
 * through Engine::Tick, so the end of a clip falls on a known frame. The fixture's backend has no
 * clock and leaves the timing to the source, while the last two tests give it the engine's clock
 * so that it ends voices itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/backend/headless/HeadlessAudio.h"

using namespace engine;

namespace {

// The path is built from the name, so two clips with the same name count as one file to the
// backend.
std::shared_ptr<AudioClip> Clip(float length, const std::string& name = "Button_12_Pack2") {
    return std::make_shared<AudioClip>(AudioClip{name, "/assets/sound/" + name + ".wav", length});
}

// The source starts with a clip of 0.5 s, on which the frame counts below rest: four Ticks of
// 0.125 s.
struct ForwardingFixture : ::testing::Test {
    HeadlessAudio audio;  // declared first: it must outlive the engine's sources
    Engine engine;
    AudioSource* source = nullptr;

    void SetUp() override {
        engine.SetAudio(&audio);
        source = engine.CreateObject("FxSource")->AddComponent<AudioSource>();
        source->SetClip(Clip(0.5f));
    }
    // Needs a Play that reached the backend first: back() on an empty list is undefined.
    AudioBackend::VoiceId LastVoice() const { return audio.Plays().back().voice; }
};

TEST_F(ForwardingFixture, PlaySendsClipLoopAndClampedVolume) {
    source->SetVolume(3.0f);  // what the game asks for
    source->SetLoop(true);
    source->Play();
    ASSERT_EQ(audio.Plays().size(), 1u);
    const auto& play = audio.Plays().front();
    EXPECT_EQ(play.clip, "Button_12_Pack2");
    EXPECT_EQ(play.file, "/assets/sound/Button_12_Pack2.wav");
    EXPECT_TRUE(play.loop);
    EXPECT_FLOAT_EQ(play.volume, 1.0f);
    EXPECT_TRUE(audio.IsLoaded(play.file));
}

// Mute hides the volume without losing it: 0.5 set while muted leaves the voice at 0 and takes
// effect on unmuting.
TEST_F(ForwardingFixture, MuteVolumePauseAndStopReachTheVoice) {
    source->Play();
    const auto voice = LastVoice();
    source->SetMute(true);
    EXPECT_FLOAT_EQ(audio.VolumeOf(voice), 0);
    source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.VolumeOf(voice), 0);  // still muted
    source->SetMute(false);
    EXPECT_FLOAT_EQ(audio.VolumeOf(voice), 0.5f);
    source->Pause();
    EXPECT_TRUE(audio.IsPaused(voice));
    source->UnPause();
    EXPECT_FALSE(audio.IsPaused(voice));
    source->Stop();
    EXPECT_EQ(audio.Stops(), std::vector<AudioBackend::VoiceId>{voice});
    EXPECT_FALSE(audio.IsPlaying(voice));
}

// Reads the volume recorded at the start of the voice, so a voice started loud and silenced right
// after would fail here.
TEST_F(ForwardingFixture, MutedSourceStartsItsVoiceSilent) {
    source->SetMute(true);
    source->Play();
    EXPECT_FLOAT_EQ(audio.Plays().back().volume, 0);
}

// The second Play cuts the voice still sounding, which shows as one stop, and reuses the file
// already loaded.
TEST_F(ForwardingFixture, ReplayStopsTheOldVoiceAndTheFileIsLoadedOnce) {
    source->Play();
    const auto first = LastVoice();
    source->Play();
    EXPECT_NE(LastVoice(), first);  // ids are never reused
    EXPECT_EQ(audio.Stops(), std::vector<AudioBackend::VoiceId>{first});
    EXPECT_EQ(audio.LoadedFiles(), 1);
}

// 0.125 and 0.5 are exact in binary, so the clip ends right on the fourth Tick. Stops() lists
// voices that were cut, and one that ran out is not among them.
TEST_F(ForwardingFixture, NaturalEndReleasesTheVoiceWithoutCuttingIt) {
    source->Play();
    for (int i = 0; i < 4; ++i) engine.Tick(0.125f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(audio.Stops().empty());
}

TEST_F(ForwardingFixture, VoiceEndedByTheDeviceEndsTheSource) {
    source->Play();
    engine.Tick(0.125f);
    audio.Finish(LastVoice());
    // Checked before the next Tick: the source sees at once that its voice is gone, though 0.375 s
    // of the clip remain.
    EXPECT_FALSE(source->IsPlaying());
    engine.Tick(0.125f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0);
}

// With no voice to follow, the source times the clip itself, and 0.5 s still end after 4 frames.
// Game code waiting for a sound to finish therefore isn't held up.
TEST_F(ForwardingFixture, FailedPlayKeepsTheVirtualClock) {
    audio.failPlays = true;  // no device, or a file that does not decode
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    int frames = 0;
    // The frame limit keeps a source that doesn't end from hanging the test.
    while (source->IsPlaying() && frames < 100) {
        engine.Tick(0.125f);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
}

// The voice stays as it was when the backend was detached: volume 1.0 rather than 0.2, and no stop
// recorded.
TEST_F(ForwardingFixture, DetachedBackendIsNeverCalledAgain) {
    source->Play();
    engine.SetAudio(nullptr);
    source->SetVolume(0.2f);
    source->Stop();
    EXPECT_TRUE(audio.Stops().empty());
    EXPECT_FLOAT_EQ(audio.VolumeOf(LastVoice()), 1.0f);
}

TEST_F(ForwardingFixture, DeactivatingAPooledSourceStopsItsVoice) {
    source->Play();
    const auto voice = LastVoice();
    source->sceneObject().SetActive(false);
    EXPECT_EQ(audio.Stops(), std::vector<AudioBackend::VoiceId>{voice});
}

// The first voice ends on the fourth Tick. The held one spent those four paused at its start, so
// after Resume it needs four of its own. That leaves the looped voice as the one still live.
TEST(HeadlessAudioTest, WithAClockNonLoopingVoicesEndAfterTheirLength) {
    HeadlessAudio audio;
    Engine engine;
    audio.SetClock(&engine.time);
    const auto once = audio.Play(*Clip(0.5f), false, 1);
    const auto looped = audio.Play(*Clip(0.5f, "music"), true, 1);
    const auto paused = audio.Play(*Clip(0.5f, "held"), false, 1);
    audio.Pause(paused);
    for (int i = 0; i < 3; ++i) engine.Tick(0.125f);
    EXPECT_TRUE(audio.IsPlaying(once));
    engine.Tick(0.125f);
    EXPECT_FALSE(audio.IsPlaying(once));
    audio.Resume(paused);
    for (int i = 0; i < 3; ++i) engine.Tick(0.125f);
    EXPECT_TRUE(audio.IsPlaying(paused));  // its paused time did not count
    engine.Tick(0.125f);
    EXPECT_FALSE(audio.IsPlaying(paused));
    EXPECT_TRUE(audio.IsPlaying(looped));
    EXPECT_EQ(audio.LiveVoices(), 1);
}

TEST(HeadlessAudioTest, SourceAndClockedBackendAgreeOnTheEnd) {
    HeadlessAudio audio;
    Engine engine;
    audio.SetClock(&engine.time);
    engine.SetAudio(&audio);
    auto* source = engine.CreateObject("s")->AddComponent<AudioSource>();
    source->SetClip(Clip(0.3f));
    // Moves the engine's clock off zero, so the end has to be measured from the Play and not from
    // the start of the clock.
    engine.Tick(1.0f / 60);
    source->Play();
    int frames = 0;
    while (source->IsPlaying() && frames < 100) {
        engine.Tick(1.0f / 60);
        ++frames;
    }
    // 0.3 s at 60 frames a second. Neither 0.3 nor 1/60 is exact in binary, so a source and a
    // backend that added up time differently could end a frame apart.
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(audio.LiveVoices(), 0);
}

}  // namespace
