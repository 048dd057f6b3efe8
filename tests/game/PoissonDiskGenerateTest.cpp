#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/scripts/PoissonDiskGenerate.h"

using engine::Vec2;

namespace {

std::vector<Vec2> Take(engine::Sequence<Vec2>& seq, size_t max = 100000) {
    std::vector<Vec2> out;
    for (Vec2 p : seq) {
        out.push_back(p);
        if (out.size() >= max) break;
    }
    return out;
}

TEST(PoissonDiskGenerateTest, EveryPairIsAtLeastOneRadiusApartAndInside) {
    engine::Log::SetQuiet(true);
    for (uint32_t seed : {1u, 7u, 42u}) {
        engine::Random::Seed(seed);
        PoissonDiskGenerate gen(10, 8, 1.0f);
        auto seq = gen.Samples();
        const auto points = Take(seq);
        ASSERT_GT(points.size(), 40u);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_GE(points[i].x, 0.0f);
            EXPECT_LT(points[i].x, 10.0f);
            EXPECT_GE(points[i].y, 0.0f);
            EXPECT_LT(points[i].y, 8.0f);
            for (size_t j = i + 1; j < points.size(); ++j) {
                const float dx = points[i].x - points[j].x, dy = points[i].y - points[j].y;
                EXPECT_GE(dx * dx + dy * dy, 1.0f) << i << " " << j;
            }
        }
    }
    engine::Log::SetQuiet(false);
}

TEST(PoissonDiskGenerateTest, GridSizeRoundsCellsUp) {
    PoissonDiskGenerate gen(10, 10, 1.0f);
    EXPECT_EQ(gen.Columns(), 15);
    EXPECT_EQ(gen.Rows(), 15);
    PoissonDiskGenerate tiny(0.5f, 0.5f, 1.0f);
    EXPECT_EQ(tiny.Columns(), 1);
    EXPECT_EQ(tiny.Rows(), 1);
}

TEST(PoissonDiskGenerateTest, RectangleSmallerThanACellGivesOnePoint) {
    engine::Random::Seed(3);
    engine::Log::Capture log;
    PoissonDiskGenerate gen(0.5f, 0.5f, 1.0f);
    auto seq = gen.Samples();
    EXPECT_EQ(Take(seq).size(), 1u);
    // One pass through the active list, logged once with the cells examined.
    EXPECT_TRUE(log.Contains("Loop Count: ", engine::LogLevel::Info));
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
}

TEST(PoissonDiskGenerateTest, LoopCountRisesAndIsLoggedEveryPass) {
    engine::Random::Seed(11);
    engine::Log::Capture log;
    engine::Log::SetQuiet(true);
    PoissonDiskGenerate gen(6, 6, 1.0f);
    auto seq = gen.Samples();
    Take(seq);
    engine::Log::SetQuiet(false);
    int last = -1;
    for (const auto& e : log.Entries()) {
        ASSERT_EQ(e.text.rfind("Loop Count: ", 0), 0u);
        const int v = std::stoi(e.text.substr(12));
        EXPECT_GE(v, last);
        last = v;
    }
    EXPECT_EQ(last, gen.loopCount);
    EXPECT_GT(gen.loopCount, 0);
}

TEST(PoissonDiskGenerateTest, ASecondPassSharesTheGridAndCannotReset) {
    engine::Random::Seed(5);
    engine::Log::SetQuiet(true);
    PoissonDiskGenerate gen(4, 4, 1.0f);
    auto first = gen.Samples();
    const size_t n1 = Take(first).size();
    auto second = gen.Samples();
    const auto more = Take(second);
    // The new first point is added without a test; the active list it starts is the only one left.
    EXPECT_GE(more.size(), 1u);
    EXPECT_LT(more.size(), n1);
    EXPECT_THROW(second.begin(), std::logic_error);
    EXPECT_THROW(second.Reset(), std::logic_error);
    engine::Log::SetQuiet(false);
}

}  // namespace
