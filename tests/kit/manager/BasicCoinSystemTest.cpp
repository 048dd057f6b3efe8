/*
 * Checks a coin wallet whose balance is kept in the engine's preferences and mirrored in each
 * BasicCoinSystem. A wallet starts from the stored balance or, if there is none, from the default
 * in the settings asset. Successful changes go to the store, to the wallet's own copy and to its
 * listeners, and the tests compare all three. No engine is passed to a wallet: it uses the one
 * created last, which is why some tests build a second engine just before their wallet.
 */
#include "kit/manager/BasicCoinSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "kit/config/TarnUtilsSettings.h"

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::manager::BasicCoinSystem;
using engine::Engine;
using engine::EngineConfig;
using engine::Log;
using engine::LogLevel;

namespace {

// An engine configuration whose packaged resources are the given folders only.
EngineConfig WithAssets(std::vector<std::string> roots) {
    EngineConfig config;
    config.assetRoots = std::move(roots);
    return config;
}

class BasicCoinSystemTest : public ::testing::Test {
protected:

    // Records every notification.
    void Listen(BasicCoinSystem& w) {
        // heard belongs to the fixture and outlives the wallets that tests create locally.
        // Comparing the whole vector also catches one notification too many.
        w.coinsUpdated.Add([this](float coins) { heard.push_back(coins); });
    }

    // Declared before the engine, so it is already capturing while the engine is built.
    Log::Capture log;
    Engine engine{WithAssets({VARROW_ASSETS_DIR})};
    std::vector<float> heard;
};

TEST_F(BasicCoinSystemTest, FirstStartUsesTheSettingsDefaultWithoutWritingIt) {
    BasicCoinSystem w;
    EXPECT_EQ(w.Coins(), 100.0f);
    // A stored balance wins over the settings, so writing the default here would hide any later
    // change to it.
    EXPECT_FALSE(engine.prefs().HasKey("coins"));
}

TEST_F(BasicCoinSystemTest, DefaultComesFromTheSettingsAsset) {
    Engine other(WithAssets({std::string(VARROW_TEST_DATA_DIR) + "/kit/settings/custom"}));
    BasicCoinSystem w;
    EXPECT_EQ(w.Coins(), 250.5f);
}

TEST_F(BasicCoinSystemTest, MissingSettingsFallBackToTheNewAssetDefault) {
    Engine bare;  // no asset roots
    BasicCoinSystem w;
    // The packaged asset gives 100 as well, so it is the error count below that shows the fallback
    // was taken.
    EXPECT_EQ(w.Coins(), 100.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // the settings loader's line
}

TEST_F(BasicCoinSystemTest, StoredBalanceWins) {
    engine.prefs().SetFloat("coins", 42.5f);
    BasicCoinSystem w;
    EXPECT_EQ(w.Coins(), 42.5f);
}

TEST_F(BasicCoinSystemTest, SpendingIsRefusedOnlyBelowTheAmount) {
    struct Case {
        float balance;
        int amount;
        bool result;
        float after;
    };
    // Equal is enough: 500 of 500 leaves 0. Fractions are not rounded up, so 499.5 does not pay
    // 500. Spending 0 from 0 succeeds and still notifies.
    const Case cases[] = {
        {499.0f, 500, false, 499.0f}, {500.0f, 500, true, 0.0f}, {501.0f, 500, true, 1.0f},
        {0.0f, 1, false, 0.0f},       {0.0f, 0, true, 0.0f},     {499.5f, 500, false, 499.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " spend " + std::to_string(c.amount));
        // Written before the wallet is built, since a wallet takes its starting balance from the
        // store.
        engine.prefs().SetFloat("coins", c.balance);
        BasicCoinSystem w;
        heard.clear();
        Listen(w);
        EXPECT_EQ(w.SpendCoins(c.amount), c.result);
        EXPECT_EQ(w.Coins(), c.after);
        // The fallback of -1 matches none of the expected balances, so a missing key cannot pass
        // for a stored 0.
        EXPECT_EQ(engine.prefs().GetFloat("coins", -1), c.after);
        EXPECT_EQ(heard, c.result ? std::vector<float>{c.after} : std::vector<float>{});
    }
}

TEST_F(BasicCoinSystemTest, RefusedSpendWritesNothing) {
    BasicCoinSystem w;  // 100 from the settings, not stored
    EXPECT_FALSE(w.SpendCoins(101));
    EXPECT_FALSE(engine.prefs().HasKey("coins"));
}

TEST_F(BasicCoinSystemTest, AddCoinsStoresNotifiesAndAlwaysSucceeds) {
    BasicCoinSystem w;
    Listen(w);
    EXPECT_TRUE(w.AddCoins(25));
    EXPECT_TRUE(w.AddCoins(-200));  // a negative amount lowers the balance, below 0 too
    // From the default of 100: 100 + 25 = 125, then 125 - 200 = -75. Unlike SpendCoins, AddCoins
    // does not refuse for lack of coins.
    EXPECT_EQ(w.Coins(), -75.0f);
    EXPECT_EQ(engine.prefs().GetFloat("coins", 0), -75.0f);
    EXPECT_EQ(heard, (std::vector<float>{125.0f, -75.0f}));
}

TEST_F(BasicCoinSystemTest, EachWalletKeepsItsOwnCopyAndANewOneReadsTheStore) {
    BasicCoinSystem a;
    a.AddCoins(10);
    BasicCoinSystem b;
    EXPECT_EQ(b.Coins(), 110.0f);
    // Brings the store to 115, but a still shows the 110 it had after its own change.
    b.AddCoins(5);
    EXPECT_EQ(a.Coins(), 110.0f);
}

// Another copy of the game on the same store file spends after this wallet has loaded: a spend
// is judged against the stored balance, not this wallet's copy, so the same coins are not spent
// twice.
TEST_F(BasicCoinSystemTest, ASpendIsJudgedAgainstTheStoredBalance) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string file = ::testing::TempDir() + "varrow-coins-" + std::to_string(::getpid()) + ".db";
    std::remove(file.c_str());
    {
        EngineConfig config = WithAssets({VARROW_ASSETS_DIR});
        config.prefsPath = file;
        Engine game(config);
        game.prefs().SetFloat("coins", 300.0f);
        BasicCoinSystem w;
        Listen(w);
        engine::Prefs(file).SetFloat("coins", 100.0f);  // the other copy spent 200

        // The wallet's own 300 would cover 150, the stored 100 does not. The refusal leaves the
        // store alone, but the wallet takes over the 100 and tells its listeners.
        EXPECT_FALSE(w.SpendCoins(150));
        EXPECT_EQ(engine::Prefs(file).GetFloat("coins", -1), 100.0f);
        EXPECT_EQ(w.Coins(), 100.0f);
        EXPECT_EQ(heard, std::vector<float>{100.0f});  // the counter shows the new balance

        engine::Prefs(file).SetFloat("coins", 90.0f);
        // 90 - 60 = 30; reckoned from the wallet's own 100 it would have left 40.
        EXPECT_TRUE(w.SpendCoins(60));
        EXPECT_EQ(engine::Prefs(file).GetFloat("coins", -1), 30.0f);
        EXPECT_EQ(w.Coins(), 30.0f);
    }
    // The engine in the inner block is gone by now. The suffixes cover the files kept beside the
    // store; removing one that does not exist does no harm.
    for (const char* side : {"", "-wal", "-shm", ".lock"}) std::remove((file + side).c_str());
}

TEST_F(BasicCoinSystemTest, ADamagedStoredBalanceIsLoggedAndReplacedByTheDefault) {
    // NaN compares false with any amount and infinity never runs out, so neither can serve as a
    // balance.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // The capture lasts for the whole test, so it is emptied to count one error for each
        // value.
        log.Clear();
        engine.prefs().SetFloat("coins", bad);
        BasicCoinSystem w;
        EXPECT_EQ(w.Coins(), 100.0f);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("\"coins\"", LogLevel::Error));
    }
    engine.prefs().SetString("coins", "lots");
    BasicCoinSystem w;
    EXPECT_EQ(w.Coins(), 100.0f);
}

}  // namespace

// A 32-bit float counts every coin up to 2^24 only: at 10^10 a 350-coin payout would round away.
// The balance stops at the bound with one line, and a stored balance above it is kept, not raised.
TEST_F(BasicCoinSystemTest, ThePaymentThatWouldVanishInRoundingStopsAtTheBound) {
    // Landing exactly on the bound is silent; from 100 below it, 350 would overshoot by 250, so
    // the balance stops there and warns. Floats near 10^10 are 1024 apart, so taking 350 away
    // rounds back to 10^10 too, but a negative amount gives no warning.
    const struct {
        float stored;
        int amount;
        float after;
        bool says;
    } cases[] = {
        {1000.0f, 350, 1350.0f, false},
        {BasicCoinSystem::MAX_COINS - 350.0f, 350, BasicCoinSystem::MAX_COINS, false},
        {BasicCoinSystem::MAX_COINS - 100.0f, 350, BasicCoinSystem::MAX_COINS, true},
        {1e10f, 350, 1e10f, true},
        {1e10f, -350, 1e10f - 350.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.amount));
        engine.prefs().SetFloat(BasicCoinSystem::COIN_PREFS, c.stored);
        BasicCoinSystem wallet;
        // Opened after the wallet is built, so only AddCoins can log into it.
        engine::Log::Capture capture;
        EXPECT_TRUE(wallet.AddCoins(c.amount));
        EXPECT_EQ(wallet.Coins(), c.after);
        EXPECT_EQ(engine.prefs().GetFloat(BasicCoinSystem::COIN_PREFS), c.after);
        EXPECT_EQ(capture.Contains("held at", engine::LogLevel::Warning), c.says);
    }
}
