/*
 * Runs a sound manager through frames of exactly 0.125 s, so that each start, end and reuse of a
 * source falls on a known frame. The manager creates its sources, reads the stored switches and
 * takes in the sound list during its first frame, and starts music on the next. Most tests
 * therefore call Ready, which runs that first frame, and then step further as needed. Stored
 * switches, list files and replaced templates have to be in place before Ready, because later
 * changes would miss the first frame.
 */
#include "kit/sound/BaseSoundManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "kit/sound/FxSource.h"
#include "kit/sound/SoundFxPool.h"
#include "tests/kit/sound/SoundFixture.h"

namespace varrowtest::sound {

// The kit's manager as a game would derive it, with its protected choice opened up.
struct KitSoundManager : com::tarnwick::plinth::sound::BaseSoundManager<KitSoundManager> {
    // Lets a test draw tracks directly, without playing each one to its end.
    void ChooseTrack() { ChangeMusic(); }
};

}  // namespace varrowtest::sound

namespace {

using com::tarnwick::plinth::sound::FxSource;
using engine::LogLevel;
using varrowtest::sound::KitSoundManager;

// The sound fixture supplies the temporary folder with its clips and list, the log capture, and an
// engine that is built only when Eng is first called.
class BaseSoundManagerTest : public varrow_test::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
    }
    void TearDown() override {
        SoundTest::TearDown();
    }

    // The manager after its first frame, with the sound list taken in.
    KitSoundManager* Ready() {
        // Called for its effect: it builds the engine and registers the sound templates before the
        // manager is asked for.
        Eng();
        KitSoundManager* m = KitSoundManager::Instance();
        // Waiting only finishes the load. The manager takes the list in during the next frame, so
        // the order matters: without the wait, the list might not be there after one frame.
        m->WaitForSoundList();
        Frames(1);
        return m;
    }

    int ActiveSources(const KitSoundManager& m) const {
        int n = 0;
        // A pool entry can be empty, so each is tested before its object is reached. An active
        // object means a source in use.
        for (const auto& fx : m.FxPool()->Pool())
            if (fx && fx->sceneObject().ActiveInHierarchy()) ++n;
        return n;
    }
};

TEST_F(BaseSoundManagerTest, SwitchesAreOffUntilTheFirstFrameReadsTheStore) {
    Eng();
    KitSoundManager* m = KitSoundManager::Instance();
    EXPECT_FALSE(m->MUSIC());
    EXPECT_FALSE(m->SOUND());
    EXPECT_EQ(m->MusicSource(), nullptr);
    EXPECT_EQ(m->PlayFX("Click", false, 3.0f), nullptr);
    // Before there is a music source the switches are remembered and applied at the first frame.
    m->PauseMusic(true);
    // Both calls are made while the music source is still null, so they must cope without one.
    // After the first frame the source is unmuted, as the switch says.
    m->MusicOption();
    m->WaitForSoundList();
    Frames(1);
    EXPECT_TRUE(m->MUSIC());
    EXPECT_TRUE(m->SOUND());
    ASSERT_NE(m->MusicSource(), nullptr);
    EXPECT_FALSE(m->MusicSource()->Mute());
}

TEST_F(BaseSoundManagerTest, StoredSwitchesAreOnOnlyWhenExactlyOne) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // A missing value counts as on, while 2 and -1 count as off: being nonzero is not enough.
    const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("absent"));
        // Dropping the engine makes the next Eng build a new one, so each case gets a manager that
        // has yet to read the store.
        eng.reset();
        if (c.stored) {
            Eng().prefs().SetInt("music", *c.stored);
            Eng().prefs().SetInt("sound", *c.stored);
        }
        KitSoundManager* m = Ready();
        EXPECT_EQ(m->MUSIC(), c.on);
        EXPECT_EQ(m->SOUND(), c.on);
        EXPECT_EQ(m->MusicSource()->Mute(), !c.on);
        EXPECT_EQ(m->PlayFX("Click", false, 3.0f) != nullptr, c.on);
    }
}

TEST_F(BaseSoundManagerTest, WritingASwitchStoresItAtOnce) {
    KitSoundManager* m = Ready();
    engine::Prefs& prefs = Eng().prefs();
    m->SetMUSIC(false);
    m->SetSOUND(false);
    // The default of -7 is a value the switches do not write, so a missing key cannot pass for a
    // stored 0.
    EXPECT_EQ(prefs.GetInt("music", -7), 0);
    EXPECT_EQ(prefs.GetInt("sound", -7), 0);
    EXPECT_FALSE(m->MUSIC());
    EXPECT_FALSE(m->SOUND());
    m->SetMUSIC(true);
    m->SetSOUND(true);
    EXPECT_EQ(prefs.GetInt("music", -7), 1);
    EXPECT_EQ(prefs.GetInt("sound", -7), 1);
}

TEST_F(BaseSoundManagerTest, FirstFrameMakesTheMusicSourceAndSixteenFreeEffectSources) {
    KitSoundManager* m = Ready();
    engine::SceneObject& self = m->sceneObject();
    EXPECT_TRUE(self.Persistent());
    engine::SceneObject* music = self.Find("MusicSource");
    engine::SceneObject* pool = self.Find("SoundFxPool");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(music->GetComponent<engine::AudioSource>(), m->MusicSource());
    // The music source must not loop, because the end of a track is what leads to the next choice.
    EXPECT_FALSE(m->MusicSource()->Loop());
    EXPECT_EQ(pool->GetComponent<com::tarnwick::plinth::sound::SoundFxPool>(), m->FxPool());
    EXPECT_EQ(m->FxPool()->Pool().size(), 16u);
    // The sources are made ahead of use and wait inactive until an effect claims one.
    EXPECT_EQ(ActiveSources(*m), 0);
    ASSERT_TRUE(m->SoundFx().has_value());
    EXPECT_EQ(m->SoundFx()->size(), 2u);
    ASSERT_TRUE(m->Musics().has_value());
    EXPECT_EQ(m->Musics()->size(), 4u);
}

TEST_F(BaseSoundManagerTest, SeventeenEffectsInOneFrameGrowThePoolToSeventeen) {
    KitSoundManager* m = Ready();
    std::set<FxSource*> used;
    // No frame passes inside the loop, so no source is freed and the seventeenth call finds all
    // sixteen in use. The set would come out smaller than 17 if a playing source were handed out
    // twice.
    for (int i = 0; i < 17; ++i) {
        FxSource* fx = m->PlayFX("Click", false, 3.0f);
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(fx->Source()->IsPlaying());
        used.insert(fx);
    }
    EXPECT_EQ(used.size(), 17u);
    EXPECT_EQ(m->FxPool()->Pool().size(), 17u);
    EXPECT_EQ(ActiveSources(*m), 17);

    // 0.25 s effects: over after two frames, free the frame after; the pool never shrinks.
    Frames(3);
    EXPECT_EQ(ActiveSources(*m), 0);
    EXPECT_EQ(m->FxPool()->Pool().size(), 17u);
    FxSource* again = m->PlayFX("Click", false, 3.0f);
    // The search for a free source starts at the front of the pool, so with all of them free the
    // first one is returned.
    EXPECT_EQ(again, m->FxPool()->Pool().front().Get());
    EXPECT_EQ(m->FxPool()->Pool().size(), 17u);
}

TEST_F(BaseSoundManagerTest, AnEffectPlaysItsClipOnceAtFullVolumeAndFreesItsSource) {
    KitSoundManager* m = Ready();
    FxSource* fx = m->PlayFX("Chime", false, 3.0f);
    ASSERT_NE(fx, nullptr);
    engine::AudioSource* s = fx->Source();
    ASSERT_NE(s->Clip(), nullptr);
    EXPECT_EQ(s->Clip()->name, "Chime");
    EXPECT_FALSE(fx->loop);
    EXPECT_FALSE(s->Loop());
    // The requested volume of 3.0 ends up as 1.0, whereas the 0.5 asked for in the looping test is
    // kept as it is.
    EXPECT_EQ(s->Volume(), 1.0f);
    Frames(3);  // 0.375 s of a 0.5 s clip
    EXPECT_TRUE(fx->sceneObject().ActiveSelf());
    EXPECT_TRUE(s->IsPlaying());
    // The 0.5 s clip lasts four frames. The first of these two frames ends it, and the second
    // notices that and frees the source.
    Frames(2);
    EXPECT_FALSE(fx->sceneObject().ActiveSelf());
    EXPECT_EQ(s->Clip(), nullptr);
}

TEST_F(BaseSoundManagerTest, ALoopingEffectKeepsItsSourceUntilStopped) {
    KitSoundManager* m = Ready();
    FxSource* fx = m->PlayFX("Click", true, 0.5f);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->loop);
    EXPECT_EQ(fx->Source()->Volume(), 0.5f);
    Frames(10);  // five times the clip's length
    EXPECT_TRUE(fx->sceneObject().ActiveSelf());
    EXPECT_TRUE(fx->Source()->IsPlaying());
    // Stopping frees the source at once, with no frame in between, so the next effect can already
    // claim it.
    fx->Stop();
    EXPECT_FALSE(fx->loop);
    EXPECT_FALSE(fx->Source()->IsPlaying());
    EXPECT_FALSE(fx->sceneObject().ActiveSelf());
    EXPECT_EQ(m->PlayFX("Click", false, 3.0f), fx);  // back in the pool
}

TEST_F(BaseSoundManagerTest, PlayFxWithSoundOffTouchesNothing) {
    Eng().prefs().SetInt("sound", 2);
    KitSoundManager* m = Ready();
    // Drops what start-up may have logged, so the empty log at the end speaks only for the two
    // calls.
    log.Clear();
    for (const char* name : {"Click", "NotInTheList"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m->PlayFX(name, false, 3.0f), nullptr);
    }
    EXPECT_EQ(ActiveSources(*m), 0);
    EXPECT_EQ(m->FxPool()->Pool().size(), 16u);
    EXPECT_TRUE(log.Entries().empty());  // not even the unknown name is looked up
}

TEST_F(BaseSoundManagerTest, AnEffectTheListLacksPlaysNothingAndSaysSo) {
    KitSoundManager* m = Ready();
    log.Clear();
    // Sound is on here, so the name is looked up. The miss is found before a source is claimed,
    // which leaves the pool untouched.
    EXPECT_EQ(m->PlayFX("Button_99", false, 3.0f), nullptr);
    EXPECT_TRUE(log.Contains("no sound effect named 'Button_99' in sound/SoundList", LogLevel::Warning));
    EXPECT_EQ(ActiveSources(*m), 0);
}

TEST_F(BaseSoundManagerTest, AnEffectAskedForBeforeTheListHasLoadedPlaysNothing) {
    // Asks on the first frame, after the manager's first-frame hook and before the task step in
    // which the list is taken in.
    struct Probe : engine::Component {
        // Starts as a non-null marker that is never dereferenced. A null at the end then proves
        // that PlayFX was called and refused, and not that Update never ran.
        FxSource* got = reinterpret_cast<FxSource*>(1);
        void Update() override {
            if (engine().time.frameCount == 1) got = KitSoundManager::Instance()->PlayFX("Click", false, 3.0f);
        }
    };
    Eng();
    KitSoundManager* m = KitSoundManager::Instance();
    ASSERT_FALSE(m->SoundFx().has_value());
    Probe* probe = Eng().CreateObject("Probe")->AddComponent<Probe>();
    // The load is complete before the frame begins, so the refusal comes from the manager not
    // having taken the list in yet.
    m->WaitForSoundList();
    Frames(1);
    EXPECT_TRUE(m->SOUND());
    EXPECT_EQ(probe->got, nullptr);
    EXPECT_TRUE(log.Contains("'Click' asked for before sound/SoundList has loaded", LogLevel::Info));
    EXPECT_EQ(ActiveSources(*m), 0);
    EXPECT_NE(m->PlayFX("Click", false, 3.0f), nullptr);  // taken in at that frame's task step
}

TEST_F(BaseSoundManagerTest, WithoutTheListNothingPlaysAndNothingBreaks) {
    std::filesystem::remove(root / "sound/SoundList.xml");
    KitSoundManager* m = Ready();
    // Music normally starts one frame after Ready, so two more frames would show a track starting
    // without a list.
    Frames(2);
    EXPECT_TRUE(log.Contains("Resource 'sound/SoundList': not found", LogLevel::Error));
    EXPECT_FALSE(m->SoundFx().has_value());
    EXPECT_FALSE(m->Musics().has_value());
    EXPECT_EQ(m->PlayFX("Click", false, 3.0f), nullptr);
    EXPECT_FALSE(m->MusicSource()->IsPlaying());
}

TEST_F(BaseSoundManagerTest, WithoutTheEffectTemplateNoEffectPlaysAndNothingBreaks) {
    // Registered before Ready because the first frame fills the pool from this template.
    Eng().RegisterTemplate("Sound/FxSource", [](engine::Engine& e, engine::SceneObject* parent) {
        return e.CreateObject("NotAnFxSource", parent);  // a template without the component
    });
    KitSoundManager* m = Ready();
    EXPECT_TRUE(m->FxPool()->Pool().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // one line for the whole pool, not sixteen
    EXPECT_EQ(m->PlayFX("Click", false, 3.0f), nullptr);
}

TEST_F(BaseSoundManagerTest, MusicStartsOnTheFrameAfterTheListHasLoaded) {
    KitSoundManager* m = Ready();
    Frames(1);
    engine::AudioSource* music = m->MusicSource();
    EXPECT_TRUE(music->IsPlaying());
    ASSERT_NE(music->Clip(), nullptr);
    // The first track is random, so only the start of its name is checked: rfind with position 0
    // returns 0 only for a name that begins with "Track".
    EXPECT_EQ(music->Clip()->name.rfind("Track", 0), 0u);
    EXPECT_FALSE(music->Mute());
}

TEST_F(BaseSoundManagerTest, StoredMusicOffStartsMutedAndTurningItOnStartsATrack) {
    Eng().prefs().SetInt("music", 0);
    KitSoundManager* m = Ready();
    Frames(2);
    engine::AudioSource* music = m->MusicSource();
    EXPECT_FALSE(m->MUSIC());
    EXPECT_TRUE(music->Mute());
    EXPECT_FALSE(music->IsPlaying());  // with music off nothing starts a track

    // SetMUSIC stores the switch, MusicOption passes it on to the source's mute, and the following
    // frame starts a track because none is playing.
    m->SetMUSIC(true);
    m->MusicOption();
    EXPECT_FALSE(music->Mute());
    Frames(1);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(BaseSoundManagerTest, MusicIsMutedAndUnmutedByTheSwitchAndByPauseMusic) {
    struct Case {
        bool music;
        bool muteAfterPause;
        bool muteAfterResume;
    };
    // Pausing mutes whatever the switch says; resuming restores the switch's state.
    const Case cases[] = {{true, true, false}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music ? "music on" : "music off");
        eng.reset();
        KitSoundManager* m = Ready();
        Frames(1);
        m->SetMUSIC(c.music);
        m->MusicOption();
        EXPECT_EQ(m->MusicSource()->Mute(), !c.music);
        m->PauseMusic(true);
        EXPECT_EQ(m->MusicSource()->Mute(), c.muteAfterPause);
        m->PauseMusic(false);
        EXPECT_EQ(m->MusicSource()->Mute(), c.muteAfterResume);
    }
}

TEST_F(BaseSoundManagerTest, WritingMusicAloneLeavesTheSourceUntilMusicOption) {
    KitSoundManager* m = Ready();
    Frames(1);
    m->SetMUSIC(false);
    EXPECT_FALSE(m->MusicSource()->Mute());
    m->MusicOption();
    EXPECT_TRUE(m->MusicSource()->Mute());
    EXPECT_TRUE(m->MusicSource()->IsPlaying());  // muted, not stopped
}

TEST_F(BaseSoundManagerTest, ATrackThatEndsIsFollowedByANewChoice) {
    // A fixed seed makes the run of tracks the same each time.
    engine::Random::Seed(7);
    KitSoundManager* m = Ready();
    Frames(1);
    engine::AudioSource* music = m->MusicSource();
    for (int track = 0; track < 5; ++track) {
        SCOPED_TRACE(track);
        ASSERT_TRUE(music->IsPlaying());
        const float length = music->Clip()->length;
        // Play it to the end: the source stops, and on the next frame a track starts from 0.
        int frames = 0;
        // The longest track is 3.5 s, or 28 frames, so the limit of 100 is reached only if a track
        // fails to end.
        while (music->IsPlaying() && frames < 100) {
            Frames(1);
            ++frames;
        }
        EXPECT_NEAR(static_cast<float>(frames) * FRAME, length, FRAME);  // within a frame of its length
        Frames(1);
        EXPECT_TRUE(music->IsPlaying());
        // The choice may fall on the same track again, so the restart is shown by the playback
        // time and not by the name. It is exactly 0 because the new track has not advanced yet in
        // the frame that starts it.
        EXPECT_EQ(music->PlaybackTime(), 0.0f);
    }
}

TEST_F(BaseSoundManagerTest, TheBaseChoiceIsRandomAmongAllTracks) {
    engine::Random::Seed(11);
    KitSoundManager* m = Ready();
    std::set<std::string> heard;
    // With four tracks drawn evenly, the chance of missing a given one in 200 draws is about 1 in
    // 10 to the power 25, so a missing name means it cannot be chosen.
    for (int i = 0; i < 200; ++i) {
        m->ChooseTrack();
        ASSERT_NE(m->MusicSource()->Clip(), nullptr);
        heard.insert(m->MusicSource()->Clip()->name);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"Track0", "Track1", "Track2", "Track3"}));
}

TEST_F(BaseSoundManagerTest, StopMusicStopsAndTheNextFrameChoosesAgain) {
    KitSoundManager* m = Ready();
    Frames(1);
    m->StopMusic();
    EXPECT_FALSE(m->MusicSource()->IsPlaying());
    // Switched off before the next frame, which would otherwise see a stopped source and start a
    // new track.
    m->SetMUSIC(false);
    Frames(1);
    EXPECT_FALSE(m->MusicSource()->IsPlaying());  // with music off it stays stopped
    m->SetMUSIC(true);
    Frames(1);
    EXPECT_TRUE(m->MusicSource()->IsPlaying());
    m->StopMusic();
    // PlayMusic takes effect immediately, without waiting for a frame to notice the silence.
    m->PlayMusic();
    EXPECT_TRUE(m->MusicSource()->IsPlaying());
}

TEST_F(BaseSoundManagerTest, TheManagerAndItsSoundsOutliveSceneLoads) {
    // The scene creates nothing, so whatever still plays after the load was carried over.
    Eng().RegisterScene("Other", [](engine::Engine&) {});
    KitSoundManager* m = Ready();
    Frames(1);
    FxSource* fx = m->PlayFX("Chime", false, 3.0f);
    // The shortest track lasts 2 s, so it cannot end in the frames used here, and a different clip
    // afterwards would mean the load had restarted the music.
    const auto playing = m->MusicSource()->Clip();
    Eng().LoadScene("Other");
    Frames(1);
    EXPECT_EQ(KitSoundManager::Instance(), m);
    EXPECT_EQ(m->MusicSource()->Clip(), playing);
    EXPECT_TRUE(m->MusicSource()->IsPlaying());
    EXPECT_TRUE(fx->Source()->IsPlaying());
}

TEST_F(BaseSoundManagerTest, ALaterEffectOfTheSameNameReplacesTheEarlier) {
    WriteWav("alt/Click", 1.0f);
    // Effects are keyed by the last part of their path, so "sound/Click" and "alt/Click" both
    // become "Click" and three entries give two effects. The length of 1.0 s, against 0.25 s,
    // shows which one was kept.
    WriteList({"sound/Click", "alt/Click", "sound/Chime"}, {"sound/Track0"});
    KitSoundManager* m = Ready();
    ASSERT_TRUE(m->SoundFx().has_value());
    EXPECT_EQ(m->SoundFx()->size(), 2u);
    EXPECT_EQ(m->SoundFx()->at("Click")->length, 1.0f);
    EXPECT_EQ(m->Musics()->size(), 1u);
}

}  // namespace
