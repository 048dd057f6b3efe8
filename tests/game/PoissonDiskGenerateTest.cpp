#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/scripts/PoissonDiskGenerate.h"

using engine::Vec2;

namespace {

// Hands out the given fractions in order, so a test can place exact candidates; counts the draws.
struct Script {
    std::vector<float> values;
    std::shared_ptr<size_t> drawn = std::make_shared<size_t>(0);
    PoissonDiskGenerate::Fraction Source() const {
        return [values = values, drawn = drawn] {
            if (*drawn >= values.size()) {
                ADD_FAILURE() << "more draws than the " << values.size() << " scripted";
                return 0.0f;
            }
            return values[(*drawn)++];
        };
    }
};

// A radius fraction giving a candidate at distance d from its active point (radius r).
float RadiusFraction(float d, float r) { return (d * d / (r * r) - 1.0f) / 3.0f; }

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
    const auto before = Take(first);
    auto second = gen.Samples();
    const auto more = Take(second);
    // The new first point is added without a test; the active list it starts is the only one left.
    EXPECT_GE(more.size(), 1u);
    EXPECT_LT(more.size(), before.size());
    // Every later point of the second pass keeps its distance from the first pass's points too.
    for (size_t i = 1; i < more.size(); ++i)
        for (const Vec2& p : before) EXPECT_GE((more[i] - p).SqrLength(), 1.0f) << i;
    EXPECT_THROW(second.begin(), std::logic_error);
    EXPECT_THROW(second.Reset(), std::logic_error);
    engine::Log::SetQuiet(false);
}

// Draw order: first x then y of the first point; then the active index; then per attempt the angle
// and the radius. Angle fractions 0, 0.25, 0.5 and 0.75 point right, up, left and down; radius
// fraction 0 puts the candidate at exactly one radius.
struct EdgeCase {
    const char* name;
    std::vector<float> draws;
    Vec2 first;
    Vec2 second;        // the point the pass hands out after the first
    int cellsExamined;  // loopCount afterwards: only the accepted candidate reached the grid
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class EdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeTest, UpperEdgesRejectLowerEdgesAcceptExactlyOneRadiusIsFarEnough) {
    const EdgeCase c = GetParam();
    engine::Log::Capture log;
    Script script{c.draws};
    PoissonDiskGenerate gen(4, 4, 1.0f, script.Source());  // 6 x 6 cells of 0.707
    auto seq = gen.Samples();
    const auto first = seq.Next();
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->x, c.first.x);
    EXPECT_FLOAT_EQ(first->y, c.first.y);
    const auto second = seq.Next();
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second->x, c.second.x);
    EXPECT_FLOAT_EQ(second->y, c.second.y);
    EXPECT_EQ(*script.drawn, c.draws.size());
    EXPECT_EQ(gen.loopCount, c.cellsExamined);
    // The pass that found a point has not ended yet: nothing logged.
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    PoissonDiskGenerateTest, EdgeTest,
    ::testing::Values(
        // From (3, 2) one radius right is x = 4, the width: rejected; one radius up is taken.
        EdgeCase{"RightEdge", {0.75f, 0.5f, 0, 0, 0, 0.25f, 0}, {3, 2}, {3, 3}, 16},
        // From (2, 3) one radius up is y = 4, the height: rejected; one radius right is taken.
        EdgeCase{"TopEdge", {0.5f, 0.75f, 0, 0.25f, 0, 0, 0}, {2, 3}, {3, 3}, 16},
        // From (1, 2) one radius left is x = 0: taken at once (columns 0..2, rows 0..4).
        EdgeCase{"LeftEdge", {0.25f, 0.5f, 0, 0.5f, 0}, {1, 2}, {0, 2}, 15},
        // From (2, 1) one radius down is y = 0: taken at once (columns 0..4, rows 0..2).
        EdgeCase{"BottomEdge", {0.5f, 0.25f, 0, 0.75f, 0}, {2, 1}, {2, 0}, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PoissonDiskGenerateTest, TheDrawPicksTheActivePointAndARetiredOneMakesWayForTheLast) {
    // Fractions for the angle: 0 points right, 0.25 up, 0.5 left. A radius fraction of 0 puts the
    // candidate exactly one radius away.
    std::vector<float> draws{0.05f, 0.05f,     // A at (0.5, 0.5)
                             0, 0, 0,          // around A, right: B at (1.5, 0.5)
                             0.75f, 0.25f, 0,  // the second active point (B), up: C at (1.5, 1.5)
                             0};               // A again: every attempt leaves the area
    for (int attempt = 0; attempt < PoissonDiskGenerate::k; ++attempt) draws.insert(draws.end(), {0.5f, 0});
    draws.insert(draws.end(), {0, 0.25f, 0});  // the first active point is now C (moved into A's
                                               // place), up: D at (1.5, 2.5)
    Script script{draws};
    PoissonDiskGenerate gen(10, 10, 1.0f, script.Source());
    auto seq = gen.Samples();
    const std::vector<Vec2> points = Take(seq, 4);
    ASSERT_EQ(points.size(), 4u);
    const Vec2 expected[] = {{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}, {1.5f, 2.5f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-5f) << "point " << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-5f) << "point " << i;
    }
    EXPECT_EQ(*script.drawn, draws.size());
}

TEST(PoissonDiskGenerateTest, AFirstFractionOfOneStaysInsideTheGridAndBlocksItsNeighbours) {
    // A cell of exactly 1: the 4 x 4 area is a whole number of cells, the case where the far edge
    // lies outside the grid.
    const float r = 1.4142135f;
    const float d = 1.5f;
    Script script{{1.0f, 1.0f,                              // first point at the far corner
                   0, 0.5f, RadiusFraction(d, r),           // 1.5 to its left
                   0.75f, 0.875f, RadiusFraction(d, r),     // from there down-right: 1.15 from the first
                   0.75f, RadiusFraction(d, r)}};           // straight down: clear of both
    PoissonDiskGenerate gen(4, 4, r, script.Source());
    ASSERT_EQ(gen.Columns(), 4);
    ASSERT_EQ(gen.Rows(), 4);
    auto seq = gen.Samples();
    const Vec2 first = *seq.Next();
    EXPECT_LT(first.x, 4.0f);
    EXPECT_LT(first.y, 4.0f);
    EXPECT_GT(first.x, 3.99f);
    const PoissonDiskGenerate::GridPos cell(first, gen.CellSize());
    EXPECT_EQ(cell.x, 3);
    EXPECT_EQ(cell.y, 3);
    const Vec2 second = *seq.Next();
    EXPECT_NEAR(second.x, 2.5f, 1e-5f);
    EXPECT_NEAR(second.y, 4.0f, 1e-5f);
    // The down-right candidate would be accepted if the first point were missing from the grid.
    const Vec2 third = *seq.Next();
    EXPECT_NEAR(third.x, 2.5f, 1e-5f);
    EXPECT_NEAR(third.y, 2.5f, 1e-5f);
    EXPECT_EQ(*script.drawn, script.values.size());
}

TEST(PoissonDiskGenerateTest, RejectsAreasAndRadiiItCannotGrid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad {
        float w, h, r;
        const char* says;
    };
    for (const Bad& b : {Bad{10, 10, 0, "radius 0.000000"}, Bad{10, 10, -1, "radius -1.000000"},
                         Bad{10, 10, nan, "radius nan"}, Bad{10, 10, inf, "radius inf"},
                         Bad{-1, 10, 1, "area -1.000000 x 10.000000"}, Bad{10, nan, 1, "area 10.000000 x nan"},
                         Bad{1e6f, 1e6f, 1, "too many grid cells"}}) {
        try {
            PoissonDiskGenerate gen(b.w, b.h, b.r);
            ADD_FAILURE() << "accepted " << b.says;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
    // An empty area is still a place: one point at its origin.
    PoissonDiskGenerate empty(0, 0, 1);
    auto seq = empty.Samples();
    engine::Log::SetQuiet(true);
    EXPECT_EQ(Take(seq).size(), 1u);
    engine::Log::SetQuiet(false);
}

}  // namespace
