// Background work: the same results and errors whether it runs on a thread or inline.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/Background.h"
#include "engine/Resources.h"

namespace {

// The parameter is true for work on a thread and false for inline work. The setting is shared by
// the whole process, so TearDown puts threading back on for the tests that follow.
class BackgroundTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { engine::Background::SetThreaded(GetParam()); }
    void TearDown() override { engine::Background::SetThreaded(true); }
};

// The exception is thrown inside the work but must surface only at get(), in inline mode too,
// where Run itself must not throw.
TEST_P(BackgroundTest, ValueAndExceptionReachTheFuture) {
    auto value = engine::Background::Run([] { return std::string("done"); });
    EXPECT_EQ(value.get(), "done");
    auto failing = engine::Background::Run([]() -> int { throw std::runtime_error("bad file"); });
    EXPECT_THROW(failing.get(), std::runtime_error);
    int calls = 0;
    // get() waits for the work to end, so calls is not read while another thread may still be
    // writing to it, and does not go out of scope before the work is done.
    engine::Background::Run([&calls] { ++calls; }).get();
    EXPECT_EQ(calls, 1);
}

TEST_P(BackgroundTest, InlineWorkIsReadyAtOnceAndRunsOnTheCallersThread) {
    const auto caller = std::this_thread::get_id();
    auto where = engine::Background::Run([] { return std::this_thread::get_id(); });
    if (GetParam()) {
        EXPECT_NE(where.get(), caller);
    } else {
        // Polling code (a task waiting for the future) must see it ready without any wait.
        EXPECT_EQ(where.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_EQ(where.get(), caller);
    }
}

TEST_P(BackgroundTest, AsyncTextLoadFindsTheFileEitherWay) {
    engine::Resources resources({VARROW_ASSETS_DIR});
    // The name has no extension; the loader finds the file that fits.
    auto load = resources.LoadTextAsync("Levels");
    auto missing = resources.LoadTextAsync("no/such/file");
    if (!GetParam()) {
        // Inline loads are complete as soon as the call returns, before anyone asks for the
        // result.
        EXPECT_TRUE(load.IsDone());
        EXPECT_TRUE(missing.IsDone());
    }
    ASSERT_TRUE(load.Result().has_value());
    // Result can be read more than once, unlike get() on a std::future.
    EXPECT_NE(load.Result()->find("<"), std::string::npos);
    // A missing file gives an empty result, not an exception.
    EXPECT_FALSE(missing.Result().has_value());
}

// Runs each test above in both modes and names the runs Threaded and Inline.
INSTANTIATE_TEST_SUITE_P(Modes, BackgroundTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Threaded" : "Inline"; });

}  // namespace
