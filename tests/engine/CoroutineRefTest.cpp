// A wait that captures a handle releases it exactly once (see the note in engine/Task.h).
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {
struct Holder : Component {};
struct Runner : Component {
    bool done = false;
    Task Run(Holder* h) {
        Ref<Holder> r = h;
        co_await FixedStep{};
        Until ready{[r] { return true; }};
        co_await ready;
        done = true;
    }
};
TEST(CoroutineRefTest, AHandleCapturedByANamedWaitIsReleasedOnce) {
    Engine e;
    auto* h = e.CreateObject("h")->AddComponent<Holder>();
    auto* r = e.CreateObject("r")->AddComponent<Runner>();
    r->StartTask(r->Run(h));
    for (int i = 0; i < 5; ++i) e.Tick(0.05f);
    EXPECT_TRUE(r->done);
    EXPECT_EQ(h->AliveFlag().use_count(), 1);
}

}  // namespace
