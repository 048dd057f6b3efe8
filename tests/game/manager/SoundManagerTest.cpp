/*
 * Checks which music track plays as scenes load: the one belonging to the mode in the current game
 * settings, or a random one when there are no settings. Started() creates the managers and waits
 * for the sound list, and must run before StartGame(), which stores new settings and then loads
 * the gameplay scene. Playing() reduces the music source to a clip name that tests can compare.
 * Further tests cover a track reaching its end, a list too short for the mode, muted music and a
 * destroyed sound manager.
 */
#include "game/manager/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/AudioSource.h"
#include "engine/Random.h"
#include "game/config/Achivements.h"
#include "game/config/Config.h"
#include "game/config/GameMode.h"
#include "game/manager/Manager.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/popup/PopupController.h"
#include "kit/util/Ads.h"
#include "kit/util/LocalAdService.h"
#include "kit/util/TouchController.h"
#include "kit/util/XMLManager.h"
#include "tests/kit/sound/SoundFixture.h"

namespace {

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::plinth::util::Ads;
using com::tarnwick::plinth::util::LocalAdService;
using com::tarnwick::plinth::util::TouchController;
using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::varrow::config::Achivements;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::GameMode;
using com::tarnwick::varrow::manager::Manager;
using com::tarnwick::varrow::manager::SoundManager;
using engine::LogLevel;

class SoundManagerTest : public varrow_test::SoundTest {
protected:
    void SetUp() override {
        Ads::SetServiceFactory([] { return std::make_unique<LocalAdService>(LocalAdService::Mode::None); });
        SoundTest::SetUp();
        extraRoots = {VARROW_ASSETS_DIR};  // the game's tables; the test's own sound list comes first
    }
    void TearDown() override {
        SoundTest::TearDown();
    }

    // The application manager as the menu makes it (which makes the sound manager), run up to
    // the frame after the sound list has been taken in, with the menu loaded.
    SoundManager& Started() {
        // Both scenes are empty, since what matters here is the scene load itself, at which the
        // track is chosen.
        Eng().RegisterScene("MenuScene", [](engine::Engine&) {});
        Eng().RegisterScene("GameplayScene", [](engine::Engine&) {});
        manager = Manager::Instance();
        SoundManager* s = SoundManager::Instance();
        // Waiting here keeps the tests independent of how long the list takes to load; the frames
        // that follow then work with a list that is in.
        s->WaitForSoundList();
        Frames(2);
        return *s;
    }

    // A new game of the mode: its settings, then the gameplay scene.
    void StartGame(GameMode mode) {
        switch (mode) {
            case GameMode::ClassicMode: manager->loadGameInfoClassic(); break;
            case GameMode::TimedMode: manager->LoadGameInfoTimed(); break;
            // Settings are passed in directly, so these tests need no entry in the level table.
            // For the music, the mode is the value that counts.
            default: manager->SetGameInfo(mode, 60, 10, 8, 11, 0, std::nullopt, std::nullopt, 1, std::nullopt);
        }
        // Loaded last, because the track is chosen at the load from the settings in force at that
        // moment.
        Eng().LoadScene("GameplayScene");
    }

    // Gives an empty string when there is no source, when it is not playing or when it has no
    // clip. A muted source still counts as playing, which the test with music off relies on.
    static std::string Playing(const SoundManager& s) {
        const engine::AudioSource* music = s.MusicSource();
        if (!music || !music->IsPlaying() || !music->Clip()) return "";
        return music->Clip()->name;
    }

    Manager* manager = nullptr;
};

TEST_F(SoundManagerTest, EachModePlaysItsTrack) {
    struct Case {
        GameMode mode;
        const char* track;
    };
    const Case cases[] = {
        {GameMode::TimedMode, "Track1"}, {GameMode::LevelMode, "Track2"}, {GameMode::ClassicMode, "Track3"}};
    SoundManager& s = Started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        StartGame(c.mode);
        EXPECT_EQ(Playing(s), c.track);
        // No frame has run since the load, so a track started by it stands at zero.
        EXPECT_EQ(s.MusicSource()->PlaybackTime(), 0.0f);
    }
}

TEST_F(SoundManagerTest, WithoutGameSettingsEverySceneLoadPicksARandomTrack) {
    // The fixed seed repeats the same picks on each run, so the result does not depend on chance.
    engine::Random::Seed(3);
    SoundManager& s = Started();
    std::set<std::string> heard;
    for (int i = 0; i < 100; ++i) {
        Eng().LoadScene("MenuScene");
        heard.insert(Playing(s));
    }
    // The whole set is required, so the first and last tracks must be reachable too; a range one
    // short would lose Track0 or Track3.
    EXPECT_EQ(heard, (std::set<std::string>{"Track0", "Track1", "Track2", "Track3"}));
}

TEST_F(SoundManagerTest, ATimedGameStartedWhileTheTimedTrackPlaysKeepsItPlaying) {
    SoundManager& s = Started();
    StartGame(GameMode::TimedMode);
    // Moves the track off zero, so that a restart would be visible in its playback time.
    Frames(4);
    const float played = s.MusicSource()->PlaybackTime();
    EXPECT_EQ(played, 4 * FRAME);
    StartGame(GameMode::TimedMode);  // a new timed game: the menu was skipped (replay)
    EXPECT_EQ(Playing(s), "Track1");
    EXPECT_EQ(s.MusicSource()->PlaybackTime(), played);  // no restart
    // One more frame shows that the track is still advancing and was not merely left frozen at its
    // old position.
    Frames(1);
    EXPECT_EQ(s.MusicSource()->PlaybackTime(), played + FRAME);
}

TEST_F(SoundManagerTest, TheModesTrackFollowsItselfWhenItEnds) {
    SoundManager& s = Started();
    StartGame(GameMode::ClassicMode);
    Frames(static_cast<int>(3.5f / FRAME));  // Track3 is 3.5 s long
    // There is a short silence between the end and the repeat: the source has stopped, and the
    // track is started again during the next frame, from zero.
    EXPECT_EQ(Playing(s), "");
    Frames(1);
    EXPECT_EQ(Playing(s), "Track3");
    EXPECT_EQ(s.MusicSource()->PlaybackTime(), 0.0f);
}

TEST_F(SoundManagerTest, BackToTheMenuLeavesTheModesTrackForARandomOne) {
    engine::Random::Seed(5);
    SoundManager& s = Started();
    StartGame(GameMode::LevelMode);
    Frames(2);
    // The registered menu scene is empty, so the test clears the settings itself. Left in place,
    // they would keep asking for Track2.
    manager->GameInfo = nullptr;  // the menu clears the settings when it starts
    std::set<std::string> heard;
    for (int i = 0; i < 50; ++i) {
        Eng().LoadScene("MenuScene");
        heard.insert(Playing(s));
    }
    // Two different names are proof enough, since the level track alone would give a set of one.
    EXPECT_GT(heard.size(), 1u);
}

TEST_F(SoundManagerTest, AnUnknownModeLeavesTheMusicAsItIs) {
    SoundManager& s = Started();
    StartGame(GameMode::LevelMode);
    Frames(2);
    // The value 7 matches none of the modes that have a track in these tests.
    manager->SetGameInfo(static_cast<GameMode>(7), 60, 10, 8, 11, 0, std::nullopt, std::nullopt, 1, std::nullopt);
    Eng().LoadScene("GameplayScene");
    EXPECT_EQ(Playing(s), "Track2");
    // Still two frames in, so the load neither restarted nor stopped the track.
    EXPECT_EQ(s.MusicSource()->PlaybackTime(), 2 * FRAME);
    s.StopMusic();
    // Once stopped, the music must stay silent: with an unknown mode there is no track to follow
    // on, unlike the classic track that repeats itself.
    Frames(3);
    EXPECT_EQ(Playing(s), "");
}

TEST_F(SoundManagerTest, AListWithoutTheModesTrackPlaysNothingAndSaysSoOnce) {
    // Written before Started(), which takes the list in. Two tracks have the indexes 0 and 1, so
    // the classic game's track 3 is out of range while the timed game's track 1 can still be
    // played.
    WriteList({"sound/Click"}, {"sound/Track0", "sound/Track1"});
    SoundManager& s = Started();
    const std::string menuTrack = Playing(s);
    StartGame(GameMode::ClassicMode);
    EXPECT_EQ(Playing(s), menuTrack);  // what played goes on to its end ...
    Frames(30);
    EXPECT_EQ(Playing(s), "");  // ... and then there is silence
    size_t warnings = 0;
    for (const auto& e : log.Entries())
        if (e.text.find("sound/SoundList has 2 music tracks; ClassicMode plays track 3") != std::string::npos) ++warnings;
    // The many frames without a track were as many chances to repeat the message, yet it must be
    // logged a single time.
    EXPECT_EQ(warnings, 1u);
    StartGame(GameMode::TimedMode);  // a track the list has
    EXPECT_EQ(Playing(s), "Track1");
}

TEST_F(SoundManagerTest, MusicOffStillChoosesTheTrackButMuted) {
    // Stored before Started(), so the sound manager finds the music switched off when it is
    // created.
    Eng().prefs().SetInt("music", 0);
    SoundManager& s = Started();
    StartGame(GameMode::TimedMode);
    EXPECT_EQ(Playing(s), "Track1");
    EXPECT_TRUE(s.MusicSource()->Mute());
}

TEST_F(SoundManagerTest, ADestroyedManagerNoLongerHearsSceneLoads) {
    SoundManager& s = Started();
    // The count is compared with one taken here and not with a fixed number, since other objects
    // may be listening as well.
    const size_t listening = Eng().sceneLoaded.Count();
    SoundManager::SetRestart(true);
    Eng().Destroy(&s.sceneObject());
    EXPECT_EQ(Eng().sceneLoaded.Count(), listening - 1);
    Eng().LoadScene("MenuScene");  // nothing reaches the destroyed manager
    // After the destruction, Instance() must give a manager again and not null.
    EXPECT_NE(SoundManager::Instance(), nullptr);
}

}  // namespace
