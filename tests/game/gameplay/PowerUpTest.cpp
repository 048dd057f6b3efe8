// The three power-ups of the game controller: rotate, delete and extra time.
#include <gtest/gtest.h>

#include <map>

#include "game/manager/GameManagerScript.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;
using vc::GameMode;

class PowerUpTest : public GameplayTest {
protected:
    void BeginLevel(vc::IdCountMap targets, int objects = 100, float width = 9, float height = 12) {
        // A frame time of zero holds the clock still, so a test can compare timeRemaining exactly
        // and no level runs out while it works.
        frameDt = 0;
        SetLevel(std::move(targets), 120, objects, width, height);
        LoadGame();
        Play();
        // Cleared last, so that the sound checks see only what the power-up under test plays.
        ClearSounds();
    }
    // Live objects per kind.
    std::map<std::string, int> Live() const {
        // A kind without live copies has no entry at all: at() throws for it, while [] gives 0.
        std::map<std::string, int> out;
        for (gp::ObjectScript* o : FieldObjects()) ++out[o->ID()];
        return out;
    }
    int LiveTotal() const { return static_cast<int>(FieldObjects().size()); }
};

enum class PowerUp { Rotate, Delete, ExtraTime };

struct PriceCase {
    PowerUp powerUp;
    float balance;
    bool bought;
    float after;
};

class PriceTest : public PowerUpTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceTest, EachPowerUpCosts500AndExtraTimeNeedsMoreThan500) {
    const PriceCase c = GetParam();
    SetCoins(c.balance);
    BeginLevel({{"apple", 2}, {"cat", 2}});
    const float clock = timer->timeRemaining;
    const int objects = LiveTotal();
    switch (c.powerUp) {
        case PowerUp::Rotate:
            gm->rotateClick();
            EXPECT_EQ(gm->rotatePowerUpUsed, c.bought);
            // The button sound is expected for bought and refused presses alike, so it says
            // nothing about success. Extra time plays none in either case.
            EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_5_Pack2"});
            break;
        case PowerUp::Delete:
            gm->deleteClick();
            // Compares two truth values: objects must disappear when the purchase goes through and
            // must all stay when it is refused.
            EXPECT_EQ(LiveTotal() < objects, c.bought);
            EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_7_Pack2"});
            break;
        case PowerUp::ExtraTime:
            EXPECT_EQ(gm->GetExtraTime(), c.bought);
            EXPECT_EQ(timer->timeRemaining, c.bought ? clock + 10.0f : clock);
            EXPECT_TRUE(Sounds().empty());
            break;
    }
    EXPECT_EQ(Coins(), c.after);
}

// The rows sit on the price limits. Rotate and delete accept exactly 500 and leave 0, whereas
// extra time refuses 500 and needs 501, which leaves 1.
INSTANTIATE_TEST_SUITE_P(Balances, PriceTest,
                         ::testing::Values(PriceCase{PowerUp::Rotate, 499, false, 499},
                                           PriceCase{PowerUp::Rotate, 500, true, 0},
                                           PriceCase{PowerUp::Delete, 499, false, 499},
                                           PriceCase{PowerUp::Delete, 500, true, 0},
                                           PriceCase{PowerUp::ExtraTime, 500, false, 500},
                                           PriceCase{PowerUp::ExtraTime, 501, true, 1},
                                           PriceCase{PowerUp::ExtraTime, 1200, true, 700}));

TEST_F(PowerUpTest, RotateWobblesEveryCopyOfTheTargetAndASecondPressChargesNothing) {
    SetCoins(1500);
    BeginLevel({{"apple", 2}, {"cat", 2}});
    gm->rotateClick();
    EXPECT_EQ(gm->rotationID, "apple");
    for (auto* o : LiveCopies("apple")) EXPECT_TRUE(o->canRotate);
    for (auto* o : LiveCopies("cat")) EXPECT_FALSE(o->canRotate);
    EXPECT_EQ(Coins(), 1000);
    // The second press still sounds, but the balance stays at 1500 - 500 = 1000 because the wobble
    // is already bought for this target.
    gm->rotateClick();
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(CountSound("Button_5_Pack2"), 2);
}

TEST_F(PowerUpTest, CompletingTheTargetStopsTheWobbleAndRotateCanBeBoughtAgain) {
    SetCoins(1500);
    BeginLevel({{"apple", 2}, {"cat", 2}});
    gm->rotateClick();
    const auto apples = LiveCopies("apple");
    CompleteTarget();
    ASSERT_EQ(Target(), "cat");
    // Moving on to the next target has to reset this flag; otherwise the press below would count
    // as a repeat, and cat would neither wobble nor be charged for.
    EXPECT_FALSE(gm->rotatePowerUpUsed);
    for (auto* o : LiveCopies("apple")) EXPECT_FALSE(o->canRotate);
    gm->rotateClick();
    EXPECT_EQ(gm->rotationID, "cat");
    EXPECT_EQ(Coins(), 500);
    for (auto* o : LiveCopies("cat")) EXPECT_TRUE(o->canRotate);
}

// Each press takes a tenth of what is still there, not of the original field: 600 / 10 = 60, then
// 540 / 10 = 54. alreadyRemoved adds up over the presses to 114.
TEST_F(PowerUpTest, DeleteOn600ObjectsRemoves60ThenOnly54AndNeverATarget) {
    SetCoins(1000);
    BeginLevel({{"apple", 2}, {"cat", 2}}, 600, 18, 18);
    // This field divides into 24 rows of 25 columns, so all 600 objects fit and the tenths come
    // out whole.
    ASSERT_EQ(generator->totalObjectAmount, 600);
    const auto before = Live();
    gm->deleteClick();
    EXPECT_EQ(LiveTotal(), 540);
    EXPECT_EQ(gm->alreadyRemoved, 60);
    gm->deleteClick();
    EXPECT_EQ(LiveTotal(), 486);
    EXPECT_EQ(gm->alreadyRemoved, 114);
    EXPECT_EQ(Coins(), 0);
    const auto after = Live();
    EXPECT_EQ(after.at("apple"), before.at("apple"));
    EXPECT_EQ(after.at("cat"), before.at("cat"));
    // The removed copies stay listed.
    int listed = 0;
    for (const auto& k : generator->ActiveObjects().Keys()) listed += static_cast<int>(generator->ActiveObjects().Find(k)->size());
    // The lists still sum to 600 with 114 copies gone, so the length of a list is not the number
    // of live copies.
    EXPECT_EQ(listed, 600);
}

TEST_F(PowerUpTest, DeleteSparesTargetsAlreadyCompletedInTheList) {
    kinds = TEN_KINDS;  // copies of the completed target are left on the field
    SetCoins(1000);
    BeginLevel({{"apple", 2}, {"cat", 2}});
    CompleteTarget();
    ASSERT_EQ(Target(), "cat");
    const auto before = Live();
    gm->deleteClick();
    // A tenth of 99 is 9.9, cut down to 9.
    EXPECT_EQ(gm->alreadyRemoved, 9);  // 99 placed
    // Apple is no longer the current target but still belongs to the level's list, and that list
    // as a whole is spared.
    EXPECT_EQ(Live()["apple"], before.at("apple"));
    EXPECT_EQ(Live()["cat"], before.at("cat"));
}

// A tenth of 16 and then of 15, cut to a whole number, is 1 both times.
TEST_F(PowerUpTest, BelowTwentyObjectsEachDeleteRemovesOne) {
    SetCoins(1000);
    BeginLevel({{"apple", 1}}, 16, 8, 8);
    ASSERT_EQ(generator->totalObjectAmount, 16);
    gm->deleteClick();
    EXPECT_EQ(LiveTotal(), 15);
    gm->deleteClick();
    EXPECT_EQ(LiveTotal(), 14);
    EXPECT_EQ(gm->alreadyRemoved, 2);
}

TEST_F(PowerUpTest, DeleteWithFewerCandidatesLeftRemovesThemAndStops) {
    // Pear is the one kind that is not a target, so its live copies are the only candidates for
    // removal.
    kinds = {"apple", "cat", "pear"};
    SetCoins(1000);
    BeginLevel({{"apple", 2}, {"cat", 2}});
    auto pears = LiveCopies("pear");
    ASSERT_GT(pears.size(), 3u);
    InFrame([&] {
        for (size_t i = 3; i < pears.size(); ++i) eng->Destroy(&pears[i]->sceneObject());
    });
    ASSERT_EQ(LiveCount("pear"), 3);
    gm->deleteClick();  // would remove 9
    EXPECT_EQ(LiveCount("pear"), 0);
    EXPECT_EQ(gm->alreadyRemoved, 3);
    // The full price is taken although only three copies could be removed.
    EXPECT_EQ(Coins(), 500);
}

TEST_F(PowerUpTest, DeleteWithNothingToRemoveRefusesBeforeCharging) {
    // Both kinds are targets, which leaves delete without a candidate. The check for candidates
    // has to come before the payment, or the coins would be lost for nothing.
    kinds = {"apple", "cat"};
    SetCoins(1000);
    BeginLevel({{"apple", 2}, {"cat", 2}});
    const int objects = LiveTotal();
    gm->deleteClick();
    EXPECT_EQ(LiveTotal(), objects);
    EXPECT_EQ(gm->alreadyRemoved, 0);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button_7_Pack2"});
}

TEST_F(PowerUpTest, TimedDeleteSparesOnlyTheCurrentBatchAndALaterBatchCountsTheRemovedCopies) {
    // Seven kinds split into a first batch of five and a last batch of two, which the size check
    // after the five completed targets confirms.
    kinds = {"apple", "cat", "banana", "fish", "car", "balloon", "pear"};
    SetCoins(1000);
    frameDt = 0;
    LoadTimed();
    Play();
    // A copy, because gameInfo holds a different batch by the end of the test.
    const std::vector<std::string> batch = *gm->gameInfo->correctObjects;
    std::map<std::string, int> lengths;
    for (const auto& k : generator->ActiveObjects().Keys())
        lengths[k] = static_cast<int>(generator->ActiveObjects().Find(k)->size());
    const auto before = Live();
    gm->deleteClick();
    // A tenth of 594 is 59.4, cut down to 59.
    EXPECT_EQ(gm->alreadyRemoved, 59);  // 594 placed
    for (const auto& id : batch) EXPECT_EQ(Live()[id], before.at(id)) << id;
    for (int t = 0; t < 5; ++t) CompleteTarget();
    ASSERT_EQ(gm->gameInfo->correctObjects->size(), 2u);
    for (const auto& [id, n] : *gm->gameInfo->correctObjectCounts) {
        EXPECT_EQ(static_cast<int>(generator->ActiveObjects().Find(id)->size()), lengths.at(id));
        // The count comes from the list length, capped at five, so copies removed by the power-up
        // are still included in it.
        EXPECT_EQ(n, std::min(lengths.at(id), 5));
    }
}

TEST_F(PowerUpTest, ExtraTimeInClassicModeMakesTheTimeTakenLonger) {
    SetCoins(600);
    frameDt = 0;
    LoadClassic();
    Play();
    timer->timeRemaining = 30;
    // The button leads to the same purchase as GetExtraTime: the clock goes from 30 to 40 and the
    // balance from 600 to 100. The coin text follows without a frame in between.
    gm->ButtonGetExtraTime();
    EXPECT_EQ(timer->timeRemaining, 40.0f);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(coinText->text, "100");
}

}  // namespace
