// State kept outside any engine is forgotten when the engine that saw it first ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using engine::Engine;

namespace {

// The address given to ResetAtEnd is the key, so the second call with &a is dropped and "a again"
// is absent from the list. The reset list empties as it runs: the second engine ends with the size
// still at 2.
TEST(ProcessStateTest, EndingTheEngineRunsEachResetOnceInOrderOfRegistration) {
    std::vector<std::string> ran;
    int a = 0, b = 0;
    {
        Engine e;
        Engine::ResetAtEnd(&a, [&] { ran.push_back("a"); });
        Engine::ResetAtEnd(&b, [&] { ran.push_back("b"); });
        Engine::ResetAtEnd(&a, [&] { ran.push_back("a again"); });  // the same state: no-op
        EXPECT_TRUE(ran.empty());
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    {
        Engine e;  // the resets ran: this engine owes nothing
    }
    EXPECT_EQ(ran.size(), 2u);
}

// The reset waits through the next engine's construction and runs when that engine ends, so ran is
// 0 inside the block and 1 after it.
TEST(ProcessStateTest, StateSetWithNoEngineBelongsToTheNextOne) {
    int state = 0, ran = 0;
    Engine::ResetAtEnd(&state, [&] { ++ran; });
    {
        Engine e;
        EXPECT_EQ(ran, 0);
    }
    EXPECT_EQ(ran, 1);
}

TEST(ProcessStateTest, AnInnerEngineForgetsOnlyWhatWasFirstUsedUnderIt) {
    int outerState = 0, innerState = 0;
    // Declared before outer, so it is destroyed after it: outer's own reset still writes here when
    // the test returns.
    std::vector<std::string> ran;
    Engine outer;
    Engine::ResetAtEnd(&outerState, [&] { ran.push_back("outer"); });
    {
        Engine inner;
        Engine::ResetAtEnd(&innerState, [&] { ran.push_back("inner"); });
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"inner"}));
}

// The reset of first registers second while the engine is already ending. The run has to pick up
// entries added during it, or ranSecond would stay 0.
TEST(ProcessStateTest, AResetThatBringsStateBackIsForgottenToo) {
    int first = 0, second = 0, ranSecond = 0;
    {
        Engine e;
        Engine::ResetAtEnd(&first, [&] { Engine::ResetAtEnd(&second, [&] { ++ranSecond; }); });
    }
    EXPECT_EQ(ranSecond, 1);
}

}  // namespace
