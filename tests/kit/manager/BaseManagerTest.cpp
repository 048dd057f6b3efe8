/*
 * Checks a manager base class through a small subclass that records the calls to its hooks.
 * Instance() creates the manager on demand in the fixture's Engine, and the tests read the effects
 * from its scene object and from engine.time.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/manager/BaseManager.h"

using namespace engine;
namespace kit = com::tarnwick::plinth;

namespace {

// Passes itself as the template argument, so that Instance() returns this type and the records can
// be read.
struct TestManager : kit::manager::BaseManager<TestManager> {
    int soundInits = 0;
    std::vector<bool> musicPauses;

protected:
    void InitSoundManager() override { ++soundInits; }
    void PauseMusic(bool pause) override { musicPauses.push_back(pause); }
};

class BaseManagerTest : public ::testing::Test {
protected:
    Engine engine{EngineConfig{.assetRoots = {VARROW_ASSETS_DIR}}};
};

TEST_F(BaseManagerTest, CreationWiresCompanionsPopupsSoundAndFrameRate) {
    // Starts from a value other than 60, so the check below proves that creating the manager wrote
    // it.
    engine.time.targetFrameRate = 30;
    TestManager* m = TestManager::Instance();
    ASSERT_NE(m, nullptr);
    SceneObject& o = m->sceneObject();
    EXPECT_EQ(m->Ads, o.GetComponent<kit::util::Ads>());
    EXPECT_EQ(m->Notifications, o.GetComponent<kit::util::PushNotifications>());
    EXPECT_EQ(m->Analytics, o.GetComponent<kit::util::Analytics>());
    EXPECT_NE(o.GetComponent<kit::util::TouchController>(), nullptr);
    EXPECT_EQ(o.GetComponent<kit::util::DoNotDestroyOnLoad>()->Id(), "manager");
    EXPECT_NE(engine.FindObjectOfType<kit::popup::PopupController>(), nullptr);
    EXPECT_EQ(m->soundInits, 1);
    EXPECT_EQ(engine.time.targetFrameRate, 60);
    EXPECT_TRUE(o.Persistent());
}

TEST_F(BaseManagerTest, PauseSetsTimeScaleAndMusicOnlyWithSound) {
    TestManager* m = TestManager::Instance();
    m->Pause(true, false);
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_TRUE(m->musicPauses.empty());
    m->Pause(false, true);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    // The single entry comes from the second call: the music hook runs only when the second
    // argument is true, and it receives the first.
    EXPECT_EQ(m->musicPauses, (std::vector<bool>{false}));
}

}  // namespace
