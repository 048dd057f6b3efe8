#include "game/manager/Manager.h"

#include "game/manager/SoundManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "kit/config/TarnUtilsSettings.h"
#include "kit/popup/PopupController.h"
#include "kit/util/Ads.h"
#include "kit/util/FormatError.h"
#include "kit/util/LocalAdService.h"
#include "kit/util/TouchController.h"
#include "tests/game/config/GameDataFixture.h"

namespace {

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::plinth::util::Ads;
using com::tarnwick::plinth::util::DoNotDestroyOnLoad;
using com::tarnwick::plinth::util::FormatError;
using com::tarnwick::plinth::util::LocalAdService;
using com::tarnwick::plinth::util::TouchController;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::GameInfo;
using com::tarnwick::varrow::config::GameMode;
using com::tarnwick::varrow::config::IdCountMap;
using com::tarnwick::varrow::manager::Manager;
using com::tarnwick::varrow::manager::SoundManager;
using ::testing::ElementsAre;

// An advertising service whose interstitial is always ready; counts what is shown.
struct CountingAdService : LocalAdService {
    // The counter belongs to the caller and must outlive the service. The ready flag is the
    // service's own copy, so it can be switched on a live service.
    CountingAdService(int* shown, bool ready) : LocalAdService(Mode::None), shown(shown), ready(ready) {}
    bool IsInterstitialReady() const override { return ready; }
    void ShowInterstitial() override { ++*shown; }
    int* shown;
    bool ready;
};

class ManagerTest : public varrow_test::GameDataTest {
protected:
    void SetUp() override {
        // The factory captures the fixture, so adReady is read when the factory runs and not here.
        // That lets a test clear it in its first line.
        Ads::SetServiceFactory([this] { return std::make_unique<CountingAdService>(&interstitials, adReady); });
        GameDataTest::SetUp();
        // Level 1 is complete. The others carry just ids and counts with one fault apiece: level 2
        // has two counts for one id, level 3 a count that is not a number, and level 4 the same id
        // twice.
        WriteTable("LevelData",
                   "<levels><item id=\"1\"><correctIDs>apple,pear</correctIDs><howManytoCreate>3,4</howManytoCreate>"
                   "<objectAmount>90</objectAmount><gameTime>180</gameTime><width>8</width><height>11</height>"
                   "<oneStar>40</oneStar><twoStars>80</twoStars><threeStars>120</threeStars></item>"
                   "<item id=\"2\"><correctIDs>apple</correctIDs><howManytoCreate>1,2</howManytoCreate></item>"
                   "<item id=\"3\"><correctIDs>apple,pear</correctIDs><howManytoCreate>1,two</howManytoCreate></item>"
                   "<item id=\"4\"><correctIDs>apple,apple</correctIDs><howManytoCreate>1,2</howManytoCreate></item>"
                   "</levels>");
    }
    void TearDown() override {
        GameDataTest::TearDown();
    }

    Manager& manager() { return *Manager::Instance(); }

    int interstitials = 0;
    // Changing this has no effect on a service already made, whose own flag must be set instead.
    bool adReady = true;
};

TEST_F(ManagerTest, CreationLoadsTheStoreAndTheWallet) {
    // Stored before manager() is called, because the wallet is expected to take its balance from
    // the store when the manager is created.
    prefs().SetFloat("coins", 275.0f);
    Manager& m = manager();
    EXPECT_EQ(prefs().GetInt("version"), 1);  // the progress store has loaded
    ASSERT_NE(m.CoinSystem(), nullptr);
    EXPECT_EQ(m.CoinSystem()->Coins(), 275.0f);
    EXPECT_EQ(m.GameInfo, nullptr);
    EXPECT_EQ(m.GameManager, nullptr);
    EXPECT_EQ(eng->time.targetFrameRate, 60);
    EXPECT_EQ(m.GetComponent<DoNotDestroyOnLoad>()->Id(), "manager");
    EXPECT_EQ(m.Ads, m.GetComponent<Ads>());
    EXPECT_NE(eng->FindObjectOfType<PopupController>(), nullptr);
    EXPECT_NE(eng->FindObjectOfType<SoundManager>(), nullptr);  // made by the creation hook
    // A second call must hand back the same object and not build another.
    EXPECT_EQ(Manager::Instance(), &m);
}

TEST_F(ManagerTest, APlayerWithoutCoinsGetsTheSettingsDefault) {
    const auto settings = TarnUtilsSettings::Instance();
    ASSERT_TRUE(settings);
    EXPECT_EQ(manager().CoinSystem()->Coins(), settings->defaultCoin);
}

TEST_F(ManagerTest, ShowAddAsksOnTheThirdAndSixthCall) {
    Manager& m = manager();
    eng->Tick(1 / 60.f);  // the advertising wrapper initialises on its first frame
    std::vector<int> after;
    for (int call = 0; call < 6; ++call) {
        m.ShowAdd();
        after.push_back(interstitials);
    }
    // Totals after each call: the third shows one advert and starts the count again, so the next
    // comes on the sixth.
    EXPECT_THAT(after, ElementsAre(0, 0, 1, 1, 1, 2));
}

TEST_F(ManagerTest, ARequestThatFindsNoAdvertStillRestartsTheCount) {
    adReady = false;
    Manager& m = manager();
    eng->Tick(1 / 60.f);
    // The third call asks for an advert, finds none ready and shows nothing, which completes one
    // round of the count.
    for (int call = 0; call < 3; ++call) m.ShowAdd();
    EXPECT_EQ(interstitials, 0);
    // The cast relies on the factory from SetUp, which makes no other type.
    static_cast<CountingAdService*>(m.Ads->Service())->ready = true;
    // Had the unanswered request left the count standing at three, an advert would appear during
    // these two calls. Silence here shows that the count began again, so the advert is due on the
    // third.
    m.ShowAdd();
    m.ShowAdd();
    EXPECT_EQ(interstitials, 0);
    m.ShowAdd();
    EXPECT_EQ(interstitials, 1);
}

// Checks what classic and timed games share against fixed values, and what differs between them
// against the arguments. Target lists and star times must be empty optionals here, whereas a level
// game fills them from its table.
void ExpectModeSettings(const GameInfo& info, GameMode mode, float time, int objects) {
    EXPECT_EQ(info.gameMode, mode);
    EXPECT_EQ(info.gameTime, time);
    EXPECT_EQ(info.howManyObjects, objects);
    EXPECT_EQ(info.width, 18.0f);
    EXPECT_EQ(info.height, 23.0f);
    EXPECT_EQ(info.correctIdCount, 5);
    EXPECT_FALSE(info.correctObjects);
    EXPECT_FALSE(info.correctObjectCounts);
    EXPECT_EQ(info.levelID, 0);
    EXPECT_FALSE(info.starTimes);
}

TEST_F(ManagerTest, ClassicAndTimedSettingsExactly) {
    manager().loadGameInfoClassic();
    ExpectModeSettings(*manager().GameInfo, GameMode::ClassicMode, 0.0f, 800);
    // Loaded over the classic settings on the same manager, so the check also shows that nothing
    // of them is left behind.
    manager().LoadGameInfoTimed();
    ExpectModeSettings(*manager().GameInfo, GameMode::TimedMode, 15.0f, 600);
}

TEST_F(ManagerTest, LevelSettingsComeFromTheLevelTable) {
    manager().loadGameInfoLevel(1);
    // This reference does not keep the record alive. Another load would replace the manager's
    // record, so none may run before the checks are done.
    const GameInfo& info = *manager().GameInfo;
    EXPECT_EQ(info.gameMode, GameMode::LevelMode);
    EXPECT_EQ(info.gameTime, 180.0f);
    EXPECT_EQ(info.howManyObjects, 90);
    EXPECT_EQ(info.width, 8.0f);
    EXPECT_EQ(info.height, 11.0f);
    EXPECT_EQ(info.correctIdCount, 0);
    EXPECT_THAT(*info.correctObjects, ElementsAre("apple", "pear"));
    // The two comma-separated columns are paired by position: apple,pear with 3,4 gives apple 3
    // and pear 4.
    EXPECT_EQ(*info.correctObjectCounts, (IdCountMap{{"apple", 3}, {"pear", 4}}));
    EXPECT_EQ(info.levelID, 1);
    EXPECT_EQ(*info.starTimes, (std::array<int32_t, 3>{40, 80, 120}));
}

TEST_F(ManagerTest, AFailedLevelLoadLeavesThePreviousSettings) {
    Manager& m = manager();
    // With no earlier settings, a failed load must leave the pointer null and not a half-filled
    // record.
    EXPECT_THROW(m.loadGameInfoLevel(99), FormatError);  // no such level
    EXPECT_EQ(m.GameInfo, nullptr);

    m.loadGameInfoLevel(1);
    // Holding the pointer lets the end of the test compare identity: the same record must still be
    // in place after four failures of three exception types.
    const std::shared_ptr<GameInfo> before = m.GameInfo;
    EXPECT_THROW(m.loadGameInfoLevel(99), FormatError);
    EXPECT_THROW(m.loadGameInfoLevel(2), std::out_of_range);     // more counts than ids
    EXPECT_THROW(m.loadGameInfoLevel(3), FormatError);           // a count that is not a number
    EXPECT_THROW(m.loadGameInfoLevel(4), std::invalid_argument);  // an id paired twice
    EXPECT_EQ(m.GameInfo, before);
    EXPECT_EQ(m.GameInfo->levelID, 1);
}

TEST_F(ManagerTest, NewSettingsReplaceTheRecordButNotWhatOthersHold) {
    Manager& m = manager();
    m.loadGameInfoLevel(1);
    const std::shared_ptr<GameInfo> held = m.GameInfo;  // as a game controller holds it
    // Changes the current record in place, so whoever holds it sees the new targets.
    m.SetGameCorrectObjects({"pear"});
    EXPECT_THAT(*held->correctObjects, ElementsAre("pear"));  // the same record
    // A load puts a new record in place and does not write over the old one, so a game still
    // holding the old one keeps its mode and targets.
    m.LoadGameInfoTimed();
    EXPECT_NE(m.GameInfo, held);
    EXPECT_EQ(held->gameMode, GameMode::LevelMode);
    EXPECT_THAT(*held->correctObjects, ElementsAre("pear"));
}

TEST_F(ManagerTest, ChangingTargetsWithoutSettingsIsRefused) {
    // Before the first load there is no record to change, and the call must throw rather than
    // create one.
    EXPECT_THROW(manager().SetGameCorrectObjects({"apple"}), std::logic_error);
}

}  // namespace
