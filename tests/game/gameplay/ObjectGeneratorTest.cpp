/*
 * Checks how a field of objects is laid out on a grid, how its copies are listed by kind, how
 * short targets are topped up and how kinds are drawn from it, plus an object's wobble and the
 * match between a plan and the field built from it. Most tests get a generator from Generator(),
 * run GenerateObjects on it, then compare the scene's objects with the lists the generator keeps.
 * The fixture holds one generator and one field at a time, so a test that needs a second field
 * destroys both and clears the pointer first. Tests that compare two fields reseed the shared
 * random source before each.
 */
#include "game/gameplay/ObjectGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;
using ::testing::HasSubstr;

class ObjectGeneratorTest : public GameplayTest {
protected:
    // A generator of its own, outside any game (destruction is immediate outside a frame), on the
    // shipped object templates.
    gp::ObjectGenerator& Generator() {
        // Later calls in a test return the same generator, with whatever field it already built.
        // Only a null pointer makes a new one, so destroying the object without clearing the
        // pointer would hand back a dead generator.
        if (generator) return *generator;
        field = eng->CreateObject("Field");
        generator = eng->CreateObject("ObjectGenerator")->AddComponent<gp::ObjectGenerator>();
        generator->parent = field;
        // The kinds are read once, when the generator is made. A test that wants its own list has
        // to fill it before its first call of Generator(); an empty list means the ten standard
        // kinds.
        for (const std::string& id : kinds.empty() ? TEN_KINDS : kinds)
            generator->objectTemplates.push_back({"Objects/" + id, id});
        return *generator;
    }

    // Copies per kind as the lists hold them (destroyed entries included).
    std::map<std::string, int> ListLengths() const {
        // Counts list entries rather than live objects, so comparing the result with LiveCount
        // shows whether the lists and the scene agree.
        std::map<std::string, int> out;
        for (const auto& k : generator->ActiveObjects().Keys())
            out[k] = static_cast<int>(generator->ActiveObjects().Find(k)->size());
        return out;
    }
};

// The count is what is asked for, while rows times columns is what gets placed, which may be
// fewer: 800 asked on 18 by 23 gives 31 * 25 = 775.
struct GridCase {
    int count;
    float width, height;
    int rows, columns;
    float cellWidth, cellHeight;
};

class GridTest : public ObjectGeneratorTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, PlacesRowsTimesColumnsInTheMiddleOfTheirCells) {
    const GridCase g = GetParam();
    Generator().GenerateObjects(g.width, g.height, g.count, std::nullopt);
    const int placed = g.rows * g.columns;
    EXPECT_EQ(generator->totalObjectAmount, placed);
    const auto objects = FieldObjects();
    ASSERT_EQ(static_cast<int>(objects.size()), placed);

    // The pivots are a margin kept free on both sides. In the classic case 25 columns of 0.64 make
    // a width of 16 out of 18, so one unit stays free at the left and one at the right.
    const float W = g.width - 2 * generator->xPivot;
    const float H = g.height - 2 * generator->yPivot;
    EXPECT_FLOAT_EQ(W / static_cast<float>(g.columns), g.cellWidth);
    EXPECT_FLOAT_EQ(H / static_cast<float>(g.rows), g.cellHeight);
    // Relies on the objects coming back in the order placed, row by row: with 25 columns, row 1
    // and column 2 is index 27.
    auto pos = [&](int r, int c) {
        const engine::Vec3 p = objects[static_cast<size_t>(r * g.columns + c)]->transform().Position();
        return engine::Vec2{p.x, p.y};
    };
    const float eps = 1e-4f;
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.columns; ++c) {
            const engine::Vec2 p = pos(r, c);
            // Bottom row first, left to right; one sixth of a cell away from every cell edge.
            const float left = g.cellWidth * static_cast<float>(c) - W / 2;
            // Cell edges are measured from the field's centre at zero. In the classic case column
            // 0 starts at -8, so its object must lie between about -7.893 and -7.467.
            const float bottom = g.cellHeight * static_cast<float>(r) - H / 2;
            EXPECT_GE(p.x, left + g.cellWidth / 6 - eps);
            EXPECT_LE(p.x, left + g.cellWidth * 5 / 6 + eps);
            EXPECT_GE(p.y, bottom + g.cellHeight / 6 - eps);
            EXPECT_LE(p.y, bottom + g.cellHeight * 5 / 6 + eps);
            // Follows from the margins inside the cells: a sixth of a cell on each side of the
            // shared edge keeps neighbours at least a third of a cell apart.
            if (c + 1 < g.columns) EXPECT_GE(pos(r, c + 1).x - p.x, g.cellWidth / 3 - eps);
            if (r + 1 < g.rows) EXPECT_GE(pos(r + 1, c).y - p.y, g.cellHeight / 3 - eps);
            // For a unit quaternion, w of 1 means no rotation: objects are placed upright.
            EXPECT_EQ(objects[static_cast<size_t>(r * g.columns + c)]->transform().Rotation().w, 1.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, GridTest,
                         ::testing::Values(GridCase{800, 18, 23, 31, 25, 0.64f, 0.6451613f},        // classic
                                           GridCase{600, 18, 23, 27, 22, 0.72727275f, 0.7407407f},  // timed
                                           GridCase{100, 9, 12, 11, 9, 7.0f / 9, 9.0f / 11},        // level 1
                                           GridCase{600, 18, 18, 24, 25, 0.64f, 0.625f}));

TEST_F(ObjectGeneratorTest, TheListsHoldEveryCopyByKindInTheOrderFirstPlaced) {
    Generator().GenerateObjects(18, 23, 800, std::nullopt);
    int listed = 0;
    // Rebuilds the expected key order from the scene by noting each kind at its first appearance,
    // so the check covers the order of the keys and not just their set.
    std::vector<std::string> firstSeen;
    for (gp::ObjectScript* o : FieldObjects())
        if (std::find(firstSeen.begin(), firstSeen.end(), o->ID()) == firstSeen.end()) firstSeen.push_back(o->ID());
    EXPECT_EQ(generator->ActiveObjects().Keys(), firstSeen);
    for (const auto& [id, n] : ListLengths()) {
        listed += n;
        for (const auto& o : *generator->ActiveObjects().Find(id)) EXPECT_EQ(o->ID(), id);
    }
    EXPECT_EQ(listed, 775);
}

TEST_F(ObjectGeneratorTest, TooFewObjectsForOneRowPlaceNothing) {
    Generator().GenerateObjects(18, 23, 0, std::nullopt);
    EXPECT_EQ(generator->totalObjectAmount, 0);
    EXPECT_TRUE(FieldObjects().empty());
    EXPECT_EQ(generator->ActiveObjects().Count(), 0u);
}

struct BadField {
    float width, height;
    int count;
};

class BadFieldTest : public ObjectGeneratorTest, public ::testing::WithParamInterface<BadField> {};

// A bad size or count must neither throw nor leave a partial field: the total stays zero and the
// reason goes to the log as an error.
TEST_P(BadFieldTest, AFieldWithoutAUsableRowCountPlacesNothingAndSaysWhy) {
    const BadField f = GetParam();
    Generator().GenerateObjects(f.width, f.height, f.count, std::nullopt);
    EXPECT_EQ(generator->totalObjectAmount, 0);
    EXPECT_TRUE(FieldObjects().empty());
    EXPECT_TRUE(log.Contains("ObjectGenerator: no rows", engine::LogLevel::Error));
}

// Covers a zero width, a negative width, a negative count, and both sides zero. In the last case
// the margins make both inner sides negative, so their ratio alone would look like a valid one.
INSTANTIATE_TEST_SUITE_P(Damaged, BadFieldTest,
                         ::testing::Values(BadField{0, 23, 800}, BadField{-18, 23, 800}, BadField{18, 23, -5},
                                           BadField{0, 0, 800}));

TEST_F(ObjectGeneratorTest, NoTemplatesFailsAtTheFirstPick) {
    // The templates are removed after the generator is made, since Generator() fills them only
    // then. The size and count are valid, so the failure comes from the empty list.
    Generator().objectTemplates.clear();
    EXPECT_THROW(generator->GenerateObjects(9, 12, 100, std::nullopt), std::exception);
}

TEST_F(ObjectGeneratorTest, TheTargetPassTopsUpShortTargetsFromDonorsWithTwoCopiesOrMore) {
    // Seed 4 places balloon 7 times and car once on this field.
    engine::Random::Seed(4);
    Generator().GenerateObjects(8, 10, 40, std::nullopt);
    const auto before = ListLengths();
    ASSERT_EQ(before.at("balloon"), 7);
    ASSERT_EQ(before.at("car"), 1);
    std::multiset<std::pair<float, float>> spotsBefore;
    for (auto* o : FieldObjects()) spotsBefore.insert({o->transform().Position().x, o->transform().Position().y});
    // The first field has to be gone before the second is built, or its objects would be counted
    // along with the new ones.
    eng->Destroy(field);
    eng->Destroy(&generator->sceneObject());
    generator = nullptr;

    // The same seed repeats the first layout, so every difference from the counts taken before
    // comes from the target pass.
    engine::Random::Seed(4);
    Generator().GenerateObjects(8, 10, 40, vc::IdCountMap{{"balloon", 3}, {"car", 4}});
    const auto after = ListLengths();
    EXPECT_EQ(after.at("balloon"), 7);  // already enough: left alone
    EXPECT_EQ(after.at("car"), 4);
    EXPECT_EQ(LiveCount("car"), 4);
    // Adds up what the other kinds lost. Car goes from 1 to 4, so the donors together must have
    // given exactly 3.
    int given = 0;
    for (const auto& [id, n] : before) {
        if (id == "balloon" || id == "car") continue;
        EXPECT_GE(after.at(id), 1) << id << " lost its last copy";
        EXPECT_LE(after.at(id), n);
        if (after.at(id) < n) EXPECT_GE(n, 2) << id;
        given += n - after.at(id);
        // A copy that was given away has to leave its kind's list as well as the scene; otherwise
        // the list would be longer than the live count.
        EXPECT_EQ(LiveCount(id), after.at(id));
    }
    EXPECT_EQ(given, 3);
    // One for one, on the donors' spots: the count and the spots stay.
    EXPECT_EQ(generator->totalObjectAmount, 35);
    const auto objects = FieldObjects();
    EXPECT_EQ(static_cast<int>(objects.size()), generator->totalObjectAmount);
    // A multiset of exact positions, compared without tolerance: a replacement must take over its
    // donor's very spot, not a new one in the same cell.
    std::multiset<std::pair<float, float>> spotsAfter;
    for (auto* o : objects) spotsAfter.insert({o->transform().Position().x, o->transform().Position().y});
    EXPECT_EQ(spotsAfter, spotsBefore);
}

TEST_F(ObjectGeneratorTest, TheDonorSearchEndsAndReportsTheShortfall) {
    kinds = {"apple", "cat"};
    // The target of 20 is more than the whole field of at most 10 can hold, so the donor search is
    // bound to run dry.
    Generator().GenerateObjects(4, 5, 10, vc::IdCountMap{{"apple", 20}});
    // cat gives until one copy is left; then no kind can give and the pass stops short.
    EXPECT_EQ(LiveCount("cat"), 1);
    EXPECT_EQ(LiveCount("apple"), generator->totalObjectAmount - 1);
    EXPECT_EQ(static_cast<int>(FieldObjects().size()), generator->totalObjectAmount);
    EXPECT_TRUE(log.Contains("ObjectGenerator: no kind left to give copies to target 'apple'", engine::LogLevel::Error));
}

TEST_F(ObjectGeneratorTest, ATargetWithoutTemplateFailsOnlyWhenACopyIsNeeded) {
    Generator().GenerateObjects(9, 12, 100, vc::IdCountMap{{"ghost", 0}});
    ASSERT_NE(generator->ActiveObjects().Find("ghost"), nullptr);  // listed, with no copies
    EXPECT_TRUE(generator->ActiveObjects().Find("ghost")->empty());

    eng->Destroy(field);
    eng->Destroy(&generator->sceneObject());
    generator = nullptr;
    // One wanted copy forces the generator to look for a template with this id, and it throws
    // instead of skipping the target.
    EXPECT_THROW(Generator().GenerateObjects(9, 12, 100, vc::IdCountMap{{"ghost", 1}}), std::runtime_error);
}

TEST_F(ObjectGeneratorTest, SelectRandomIDsHandsOutEachKindOnceThenFails) {
    Generator().GenerateObjects(9, 12, 100, std::nullopt);
    ASSERT_EQ(generator->ActiveObjects().Count(), 10u);
    // Kept across all the draws, so a kind repeated in a later draw fails the insert and is
    // reported.
    std::set<std::string> handedOut;
    auto draw = [&](int count) {
        auto ids = generator->SelectRandomIDs(count, -1);
        for (const auto& [id, n] : ids) EXPECT_TRUE(handedOut.insert(id).second) << id << " handed out twice";
        return ids.Count();
    };
    EXPECT_EQ(draw(3), 3u);
    EXPECT_EQ(draw(5), 5u);  // 3 of 10 handed out: 5 new
    EXPECT_EQ(draw(5), 2u);  // 8 handed out: the remaining 2
    const auto selected = generator->AlreadySelected();
    EXPECT_EQ(selected.size(), 10u);
    try {
        generator->SelectRandomIDs(5, -1);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "All Objects Selected");
    }
    // The failed draw must leave the record of handed out kinds as it was.
    EXPECT_EQ(generator->AlreadySelected(), selected);
}

TEST_F(ObjectGeneratorTest, ADrawnKindCountsAtMostFiveCopiesDestroyedOnesIncluded) {
    Generator().GenerateObjects(8, 10, 60, std::nullopt);
    const auto lengths = ListLengths();
    bool few = false, many = false;
    for (const auto& [id, n] : lengths) {
        few |= n <= 4;
        many |= n >= 6;
    }
    // Makes sure the field can show both sides of the limit: a kind with 3 copies should count 3,
    // one with 7 should count 5.
    ASSERT_TRUE(few && many);
    // Destroyed copies still count: the lists keep them.
    for (const auto& o : *generator->ActiveObjects().Find(generator->ActiveObjects().Keys()[0])) eng->Destroy(&o->sceneObject());
    // The -1 asks for the limited count. The first kind has no live copies left by now, yet it
    // must still be drawn with its list's length, up to five.
    const auto drawn = generator->SelectRandomIDs(10, -1);
    ASSERT_EQ(drawn.Count(), lengths.size());
    for (const auto& [id, n] : drawn) EXPECT_EQ(n, std::min(lengths.at(id), 5)) << id;
}

TEST_F(ObjectGeneratorTest, AnyOtherIndividualCountGivesEveryCopy) {
    Generator().GenerateObjects(8, 10, 60, std::nullopt);
    const auto lengths = ListLengths();
    // With 0 the limit of five does not apply: a kind with 7 listed copies counts 7.
    for (const auto& [id, n] : generator->SelectRandomIDs(10, 0)) EXPECT_EQ(n, lengths.at(id)) << id;
}

TEST_F(ObjectGeneratorTest, AWobblingObjectSwingsFromPlus20ToMinus20EveryHalfSecond) {
    auto* o = eng->Instantiate("Objects/apple")->GetComponent<gp::ObjectScript>();
    auto tilt = [&] {
        const float z = o->transform().Rotation().EulerAngles().z;
        // Brings the angle into the range around zero, so that 340 degrees reads as -20.
        return z > 180 ? z - 360 : z;
    };
    o->StartRotation();
    eng->Tick(0.5f);
    EXPECT_NEAR(tilt(), -20, 1e-3);  // 0.5 s
    eng->Tick(0.25f);
    EXPECT_NEAR(tilt(), 0, 1e-3);  // 0.75 s: on the way back
    eng->Tick(0.25f);
    EXPECT_NEAR(tilt(), 20, 1e-3);  // 1.0 s
    eng->Tick(0.5f);
    EXPECT_NEAR(tilt(), -20, 1e-3);  // 1.5 s
    eng->Tick(0.25f);
    // Stopped at 1.75 s, halfway back up, where the tilt is 0. Had it gone on, the next quarter
    // second would have brought it to 20.
    o->StopRotation();
    eng->Tick(0.25f);
    EXPECT_NEAR(tilt(), 0, 1e-3);  // keeps the tilt of its last animated frame
    EXPECT_FALSE(o->canRotate);
}

}  // namespace

namespace {

using namespace varrow_test;

// A saved game is checked against a plan before the menu offers it, and the field is built from
// one: the plan drawn from a seed gives, text for text, the field the generator builds from it,
// on the shipped recipe, for the free modes' fields and a level's with its targets.
TEST_F(ObjectGeneratorTest, APlanDrawnFromASeedIsTheFieldBuiltFromIt) {
    struct Case {
        const char* what;
        float width, height;
        int count;
        std::optional<vc::IdCountMap> targets;
    };
    const std::vector<Case> cases = {
        {"classic", 18, 23, 800, std::nullopt},
        {"timed", 18, 23, 600, std::nullopt},
        {"targets taken from donors", 9, 12, 100, vc::IdCountMap{{"balloon", 6}, {"car", 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing to clear on the first pass; after that the previous case's field must go before
        // the next is built.
        if (generator) {
            eng->Destroy(field);
            eng->Destroy(&generator->sceneObject());
            generator = nullptr;
        }
        engine::Random::Seed(77);
        const gp::FieldPlan plan = gp::FieldPlan::Make(Generator().Recipe(), c.width, c.height, c.count, c.targets);
        // Read before reseeding, which must restart the count for the later comparison to hold.
        // Equal counts mean that plan and generator leave the random source at the same point, so
        // whatever is drawn next also agrees.
        const uint64_t drawsOfPlan = engine::Random::Draws();
        engine::Random::Seed(77);
        Generator().GenerateObjects(c.width, c.height, c.count, c.targets);
        EXPECT_EQ(engine::Random::Draws(), drawsOfPlan);
        EXPECT_EQ(plan.Text(), generator->FieldText());
        EXPECT_EQ(plan.Ids(), generator->ActiveObjects().Keys());
        EXPECT_EQ(plan.Objects(), static_cast<int>(FieldObjects().size()));
    }
}

}  // namespace
