/*
 * Checks that XMLReadLevelData loads its table in the first frame after it is added, and that a
 * broken table costs one logged error and no more.
 */
#include "game/scripts/XMLReadLevelData.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "kit/util/XMLManager.h"
#include "tests/game/config/GameDataFixture.h"

namespace {

using com::tarnwick::plinth::util::XMLManager;
using engine::Log;
using engine::LogLevel;

class XMLReadLevelDataTest : public varrow_test::GameDataTest {};

TEST_F(XMLReadLevelDataTest, LoadsTheShippedTableQuietlyWhenItStarts) {
    Log::Capture log;
    eng->CreateObject("probe")->AddComponent<XMLReadLevelData>();
    // Adding the component reads nothing yet; the next Tick() does.
    EXPECT_EQ(XMLManager::CachedCount(), 0u);
    eng->Tick(1 / 60.f);
    EXPECT_EQ(XMLManager::CachedCount(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

TEST_F(XMLReadLevelDataTest, AMalformedTableFailsOnlyItsStartHook) {
    // Written before the component starts; the text breaks off with both elements still open.
    WriteTable("Levels", "<Levels><item id=\"1\">");
    Log::Capture log;
    eng->CreateObject("probe")->AddComponent<XMLReadLevelData>();
    eng->Tick(1 / 60.f);
    // A second frame shows that the failed start is not run again.
    eng->Tick(1 / 60.f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Levels", LogLevel::Error));
}

}  // namespace
