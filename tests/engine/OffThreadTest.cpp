// Work off the main thread: the same results and errors whether it runs on a thread or inline.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/OffThread.h"
#include "engine/Resources.h"

namespace {

// Runs the same checks with OffThread in threaded and in inline mode, the test parameter choosing
// which. The mode is set through a static call rather than on an object, so SetUp must choose it
// before a test starts work, and TearDown puts threading back on whichever mode ran.
class OffThreadTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { engine::OffThread::SetThreaded(GetParam()); }
    void TearDown() override { engine::OffThread::SetThreaded(true); }
};

TEST_P(OffThreadTest, ValueAndExceptionReachTheFuture) {
    auto value = engine::OffThread::Run([] { return std::string("done"); });
    EXPECT_EQ(value.get(), "done");
    auto failing = engine::OffThread::Run([]() -> int { throw std::runtime_error("bad file"); });
    EXPECT_THROW(failing.get(), std::runtime_error);
    int calls = 0;
    // Waiting on get() makes the increment visible before calls is read, and keeps the captured
    // local alive while the job uses it.
    engine::OffThread::Run([&calls] { ++calls; }).get();
    EXPECT_EQ(calls, 1);
}

TEST_P(OffThreadTest, InlineWorkIsReadyAtOnceAndRunsOnTheCallersThread) {
    const auto caller = std::this_thread::get_id();
    auto where = engine::OffThread::Run([] { return std::this_thread::get_id(); });
    if (GetParam()) {
        EXPECT_NE(where.get(), caller);
    } else {
        // Polling code (a task waiting for the future) must see it ready without any wait.
        EXPECT_EQ(where.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_EQ(where.get(), caller);
    }
}

TEST_P(OffThreadTest, AsyncTextLoadFindsTheFileEitherWay) {
    engine::Resources resources({VARROW_ASSETS_DIR});
    auto load = resources.LoadTextAsync("Levels");
    auto missing = resources.LoadTextAsync("no/such/file");
    // Only inline loads must be done by now; a threaded one may still be running, so nothing is
    // asserted about it.
    if (!GetParam()) {
        EXPECT_TRUE(load.IsDone());
        EXPECT_TRUE(missing.IsDone());
    }
    ASSERT_TRUE(load.Result().has_value());
    EXPECT_NE(load.Result()->find("<"), std::string::npos);
    EXPECT_FALSE(missing.Result().has_value());
}

// The names replace the parameter's index in the test name, so a failure shows its mode.
INSTANTIATE_TEST_SUITE_P(Modes, OffThreadTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Threaded" : "Inline"; });

}  // namespace
