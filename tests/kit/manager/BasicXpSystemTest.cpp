/*
 * Checks an experience counter that takes its level thresholds from an XML table and its total
 * from the "xp" key in the prefs. The table is read once for an Engine, so a test chooses it
 * before it makes a BasicXpSystem. AddXp stores the new total and raises xpUpdated, then
 * levelUpdated if a threshold was reached. In the small table level 1 begins at 0, level 2 at 100
 * and level 3, the last, at 250. A threshold of -1 means there is none on that side, and level 0
 * means that the first has not been reached or the table is unusable.
 */
#include "kit/manager/BasicXpSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"

using com::tarnwick::plinth::manager::BasicXpSystem;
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

const std::string DATA = std::string(VARROW_TEST_DATA_DIR) + "/kit/xp";

class BasicXpSystemTest : public ::testing::Test {
protected:
    // An engine whose only resources are the test table `table` (0, 100, 250 for "small").
    // The old engine goes first: engines are current in a stack.
    void UseTable(const std::string& table) {
        // Without this, the new engine would be built while the old one still lives, and the
        // assignment would then destroy the old one from beneath it.
        engine.reset();
        engine = std::make_unique<Engine>(WithAssets({DATA + "/" + table}));
    }

    void Listen(BasicXpSystem& x) {
        // Both notifications go into one list, so their order relative to each other is checked
        // too.
        x.xpUpdated.Add([this](float v) { events.push_back("xp " + std::to_string(static_cast<int>(v))); });
        x.levelUpdated.Add([this](int l) { events.push_back("level " + std::to_string(l)); });
    }

    Log::Capture log;
    // Null until a test makes one, which has to happen before its first BasicXpSystem.
    std::unique_ptr<Engine> engine;
    std::vector<std::string> events;
};

TEST_F(BasicXpSystemTest, StoredTotalGivesLevelAndThresholds) {
    struct Case {
        float xp;
        int level;
        float prev, next;
    };
    // A threshold belongs to the level it begins: 249.9 is still level 2 and 250 is level 3. A
    // stored total finds its level in one go, so 1e6 gives level 3 at once, unlike AddXp, which
    // climbs one level per call.
    const Case cases[] = {
        {0.0f, 1, 0.0f, 100.0f},     {99.5f, 1, 0.0f, 100.0f},    {100.0f, 2, 100.0f, 250.0f},
        {120.0f, 2, 100.0f, 250.0f}, {249.9f, 2, 100.0f, 250.0f}, {250.0f, 3, 250.0f, -1.0f},
        {1e6f, 3, 250.0f, -1.0f},    {-5.0f, 0, -1.0f, 0.0f},  // below the first threshold: before level 1
    };
    UseTable("small");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xp);
        engine->prefs().SetFloat("xp", c.xp);
        BasicXpSystem x;
        EXPECT_EQ(x.XP(), c.xp);
        EXPECT_EQ(x.Level(), c.level);
        EXPECT_EQ(x.PrevXP(), c.prev);
        EXPECT_EQ(x.NextXP(), c.next);
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BasicXpSystemTest, NewPlayerStartsAtLevelOneWithNothingStored) {
    UseTable("small");
    BasicXpSystem x;
    EXPECT_EQ(x.XP(), 0.0f);
    EXPECT_EQ(x.Level(), 1);
    EXPECT_FALSE(engine->prefs().HasKey("xp"));
}

TEST_F(BasicXpSystemTest, AtMostOneLevelPerAddAndNothingAfterTheLast) {
    UseTable("small");
    BasicXpSystem x;
    Listen(x);
    // 300 is past both 100 and 250, yet one call climbs only from level 1 to 2, so the next
    // threshold of 250 lies below the total.
    x.AddXp(300);
    EXPECT_EQ(events, (std::vector<std::string>{"xp 300", "level 2"}));
    EXPECT_EQ(x.Level(), 2);
    EXPECT_EQ(x.PrevXP(), 100.0f);
    EXPECT_EQ(x.NextXP(), 250.0f);
    EXPECT_EQ(engine->prefs().GetFloat("xp", -1), 300.0f);

    events.clear();
    // Even an add of 0 checks the next threshold again, so this call takes the level that was left
    // over.
    x.AddXp(0);
    EXPECT_EQ(events, (std::vector<std::string>{"xp 300", "level 3"}));
    EXPECT_EQ(x.Level(), 3);
    EXPECT_EQ(x.PrevXP(), 250.0f);
    EXPECT_EQ(x.NextXP(), -1.0f);

    events.clear();
    engine->prefs().SetFloat("xp", 7.0f);  // to see that nothing is written
    // At the last level AddXp changes nothing: the total stays at 300, no listener is called and
    // the marker 7 remains in the store.
    x.AddXp(50);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(x.XP(), 300.0f);
    EXPECT_EQ(engine->prefs().GetFloat("xp", -1), 7.0f);
}

TEST_F(BasicXpSystemTest, AddBelowTheNextThresholdOnlyRaisesXp) {
    UseTable("small");
    BasicXpSystem x;
    Listen(x);
    x.AddXp(99);
    EXPECT_EQ(events, (std::vector<std::string>{"xp 99"}));
    EXPECT_EQ(x.Level(), 1);
    x.AddXp(1);  // exactly the threshold begins level 2
    EXPECT_EQ(x.Level(), 2);
}

TEST_F(BasicXpSystemTest, NotificationsAreRaisedOnlyToListenersAndInOrder) {
    UseTable("small");
    BasicXpSystem x;
    x.AddXp(150);  // nobody listens: nothing to raise, nothing breaks
    EXPECT_EQ(x.Level(), 2);
    std::vector<int> order;
    x.levelUpdated.Add([&](int) { order.push_back(1); });
    x.levelUpdated.Add([&](int) { order.push_back(2); });
    // 150 + 100 reaches 250 exactly, so the level changes once and each listener adds one entry,
    // in the order they were added.
    x.AddXp(100);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(BasicXpSystemTest, TableIsReadOncePerRun) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("varrow-xp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto copy = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(DATA + "/small/Level.xml", dir / "Level.xml", copy);
    engine = std::make_unique<Engine>(WithAssets({dir.string()}));
    BasicXpSystem first;
    std::filesystem::copy_file(DATA + "/late/Level.xml", dir / "Level.xml", copy);
    engine->resources().ClearCache();  // a different table on disk no longer matters
    BasicXpSystem second;
    // Deleted before the expectations, so Levels() has to answer from memory.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(BasicXpSystem::Levels(), (std::vector<float>{0, 100, 250}));
    // With the replacement table, whose first threshold is 10, a total of 0 would be level 0;
    // level 1 shows that the second counter used the first table.
    EXPECT_EQ(second.Level(), 1);
}

TEST_F(BasicXpSystemTest, ShippedTableIsUsable) {
    engine.reset();
    engine = std::make_unique<Engine>(WithAssets({VARROW_ASSETS_DIR}));
    BasicXpSystem x;
    const auto& levels = BasicXpSystem::Levels();
    ASSERT_GE(levels.size(), 10u);
    // Starting at 0 is what puts a new player at level 1 in the shipped game.
    EXPECT_EQ(levels.front(), 0.0f);
    // Each threshold must be higher than the one before, or a level would have no range of totals
    // of its own.
    for (size_t i = 1; i < levels.size(); ++i) EXPECT_GT(levels[i], levels[i - 1]);
    EXPECT_EQ(x.Level(), 1);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BasicXpSystemTest, FirstThresholdAboveZeroIsReachedLikeAnyOther) {
    UseTable("late");
    BasicXpSystem x;
    // This table begins at 10, so a total of 0 stands before level 1 and has no threshold behind
    // it.
    EXPECT_EQ(x.Level(), 0);
    EXPECT_EQ(x.PrevXP(), -1.0f);
    EXPECT_EQ(x.NextXP(), 10.0f);
    Listen(x);
    x.AddXp(10);
    EXPECT_EQ(events, (std::vector<std::string>{"xp 10", "level 1"}));
    EXPECT_EQ(x.PrevXP(), 10.0f);
    EXPECT_EQ(x.NextXP(), 100.0f);
}

TEST_F(BasicXpSystemTest, UnusableTableIsLoggedOnceAndLeavesTheCounterInert) {
    struct Case {
        const char* table;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "could not be read"},
        {"corrupt", "could not be read"},
        {"empty", "is empty"},
        {"nan", "entry 1 is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        log.Clear();
        // Each round brings a new engine, so the next table is tried afresh and logs its own
        // single line.
        UseTable(c.table);
        BasicXpSystem x;
        BasicXpSystem again;  // no second attempt, no second line
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
        EXPECT_NE(log.Entries()[0].text.find("level table 'Level'"), std::string::npos) << log.Entries()[0].text;
        EXPECT_NE(log.Entries()[0].text.find(c.reason), std::string::npos) << log.Entries()[0].text;
        EXPECT_EQ(x.Level(), 0);
        EXPECT_EQ(x.PrevXP(), -1.0f);
        EXPECT_EQ(x.NextXP(), -1.0f);
        x.AddXp(10);
        // The add is dropped whole: neither the total in memory nor the store changes while there
        // is no usable table.
        EXPECT_EQ(x.XP(), 0.0f);
        EXPECT_FALSE(engine->prefs().HasKey("xp"));
    }
}

TEST_F(BasicXpSystemTest, ADamagedStoredTotalIsLoggedAndReadAsZero) {
    UseTable("small");
    // Left as it is, NaN would compare false with each threshold and stay NaN after any addition.
    engine->prefs().SetFloat("xp", std::numeric_limits<float>::quiet_NaN());
    BasicXpSystem x;
    EXPECT_EQ(x.XP(), 0.0f);
    EXPECT_EQ(x.Level(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("\"xp\"", LogLevel::Error));
}

}  // namespace
