/*
 * Checks the clock of an AudioSource rather than its output: when a sound starts, how its position
 * advances with engine ticks, and when it stops. Clips are made in memory with a chosen length, so
 * the expected frame counts can be worked out by hand. The fixture tests start sounds themselves,
 * while the later ones cover activation, starting in the middle of a frame, and the log messages
 * for a sound or clip that cannot be had.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"

using namespace engine;

namespace {

// Makes a clip without reading a file. The length is what the timing tests depend on.
std::shared_ptr<AudioClip> Clip(float length, std::string name = "Button_12_Pack2") {
    return std::make_shared<AudioClip>(AudioClip{std::move(name), "sound/" + name + ".wav", length});
}

struct AudioSourceFixture : ::testing::Test {
    Engine engine;
    SceneObject* object = engine.CreateObject("FxSource");
    AudioSource* source = object->AddComponent<AudioSource>();
    // Frames until the source stops (or -1 within the limit).
    int FramesUntilSilent(float dt, int limit = 1000) {
        // Counting starts at 1, so the result includes the tick that ended the sound: 0.5 s at
        // 0.125 s a frame gives 4.
        for (int i = 1; i <= limit; ++i) {
            engine.Tick(dt);
            if (!source->IsPlaying()) return i;
        }
        return -1;
    }
};

TEST_F(AudioSourceFixture, NonLoopingSoundEndsWhenItsLengthHasPassed) {
    struct Case {
        float length;
        float dt;
        int frames;
    };
    // Sixty 1/60 s frames add up a hair short of 1 in floats; the sixtieth still ends the sound.
    for (const Case& c : {Case{0.5f, 0.125f, 4}, Case{1.0f, 1.0f / 60, 60}, Case{0.3f, 1.0f / 60, 18}, Case{0.01f, 0.5f, 1},
                          Case{0.0f, 0.1f, 1}}) {
        SCOPED_TRACE(c.length);
        source->SetClip(Clip(c.length));
        source->Play();
        // This holds for the zero-length clip too: it counts as playing until the first tick ends
        // it.
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(FramesUntilSilent(c.dt), c.frames);
        // A sound that ran out goes back to position 0 and does not stay at its length.
        EXPECT_FLOAT_EQ(source->PlaybackTime(), 0);
    }
}

TEST_F(AudioSourceFixture, PlaybackTimeRunsOnRealTimeNotGameTime) {
    source->SetClip(Clip(1.0f));
    source->Play();
    engine.time.timeScale = 0;  // a paused game still plays its sounds
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.25f);
    engine.SetPaused(true);  // the app in the background: the clock stops
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.25f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceFixture, LoopingSoundKeepsPlayingAndWraps) {
    source->SetClip(Clip(0.5f));
    source->SetLoop(true);
    // The loop flag must be set before Play, since a sound takes it over when it starts.
    source->Play();
    for (int i = 0; i < 5; ++i) engine.Tick(0.125f);  // 0.625 s
    EXPECT_TRUE(source->IsPlaying());
    // 0.625 s into a 0.5 s loop is 0.125 s into the second round.
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.125f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0);
    // A further tick must not bring a stopped loop back.
    engine.Tick(0.125f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceFixture, LoopingIsFixedWhenTheSoundStarts) {
    source->SetClip(Clip(0.5f));
    source->SetLoop(true);
    source->Play();
    source->SetLoop(false);
    // Eight frames make 1 s, two full lengths, so the sound is still looping although the flag was
    // cleared after it started.
    for (int i = 0; i < 8; ++i) engine.Tick(0.125f);
    EXPECT_TRUE(source->IsPlaying());
    source->Play();  // now without looping
    EXPECT_EQ(FramesUntilSilent(0.125f), 4);
}

TEST_F(AudioSourceFixture, MutedSoundStillRunsItsClock) {
    source->SetClip(Clip(0.5f));
    source->SetMute(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Mute());
    // The same four frames as an audible 0.5 s sound: muting changes neither the length nor the
    // end.
    EXPECT_EQ(FramesUntilSilent(0.125f), 4);
}

TEST_F(AudioSourceFixture, PauseHoldsThePositionAndPlayRestarts) {
    source->SetClip(Clip(1.0f));
    source->Play();
    engine.Tick(0.25f);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // This quarter second passes while paused and must not count, so the next one after UnPause
    // leads to 0.5 and not 0.75.
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.25f);
    source->UnPause();
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.5f);
    // Play on a sound already running starts it over from 0.
    source->Play();
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0);
}

TEST_F(AudioSourceFixture, VolumeIsClampedToTheAudibleRange) {
    struct Case {
        float given;
        float kept;
    };
    // Values above 1 become 1 and those below 0 become 0. NaN must become 0; it compares false
    // with both limits, so a plain pair of comparisons would let it through.
    for (const Case& c : {Case{3.0f, 1.0f}, Case{2.0f, 1.0f}, Case{0.4f, 0.4f}, Case{-1.0f, 0.0f}, Case{NAN, 0.0f}}) {
        source->SetVolume(c.given);
        EXPECT_FLOAT_EQ(source->Volume(), c.kept) << c.given;
    }
}

TEST_F(AudioSourceFixture, ChangingTheClipStopsTheSound) {
    // Kept in a variable so that the second SetClip passes the very same clip object.
    auto a = Clip(1.0f, "a");
    source->SetClip(a);
    source->Play();
    source->SetClip(a);  // the same clip: goes on
    EXPECT_TRUE(source->IsPlaying());
    source->SetClip(Clip(1.0f, "b"));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Clip()->name, "b");
}

TEST(AudioSourceTest, PlayOnAwakeStartsOnActivationAndDeactivationStops) {
    Engine engine;
    SceneObject* o = engine.CreateObject("FxSource");
    // Switched off first, so the source has its clip by the time activation asks whether to play.
    o->SetActive(false);
    auto* source = o->AddComponent<AudioSource>();
    source->SetClip(Clip(1.0f));
    EXPECT_FALSE(source->IsPlaying());
    o->SetActive(true);  // how a pooled effect source starts its sound
    EXPECT_TRUE(source->IsPlaying());
    engine.Tick(0.25f);
    o->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0);

    // The flag is looked at on each activation, so clearing it now keeps the next one silent
    // although the clip is still set.
    source->playOnAwake = false;
    o->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSourceTest, SoundStartedDuringAFrameCountsFromTheNextFrame) {
    Engine engine;
    auto* source = engine.CreateObject("Music")->AddComponent<AudioSource>();
    source->SetClip(Clip(1.0f));
    struct Starter : Component {
        AudioSource* source = nullptr;
        void Update() override {
            // Runs in the second tick. The rest of that frame must not count, so the position is 0
            // after it and 0.25 only after the third.
            if (engine().time.frameCount == 2) source->Play();
        }
    };
    engine.CreateObject("starter")->AddComponent<Starter>()->source = source;
    engine.Tick(0.25f);
    engine.Tick(0.25f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0);
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.25f);
}

TEST(AudioSourceTest, PlayWithoutClipOrOnAnInactiveSourceIsOneWarning) {
    Engine engine;
    SceneObject* o = engine.CreateObject("MusicSource");
    auto* source = o->AddComponent<AudioSource>();
    Log::Capture log;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("'MusicSource'", LogLevel::Warning));

    // Empties the capture so the second case is counted from zero.
    log.Clear();
    source->SetClip(Clip(1.0f));
    // The clip is set this time, so the disabled component is the only reason left for Play to
    // refuse.
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("'MusicSource'", LogLevel::Warning));
}

TEST(AudioClipTest, MissingClipIsNullAndOneErrorNamingThePath) {
    Engine engine;
    Log::Capture log;
    // A missing clip is reported through the null result and the log, not by an exception.
    EXPECT_EQ(AudioClip::Load(engine.resources(), "sound/NoSuchClip"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("sound/NoSuchClip", LogLevel::Error));
}

}  // namespace
