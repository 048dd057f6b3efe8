/*
 * Tests the Generator on a bare engine: where it puts objects, what it logs, how the remove and
 * swing power-ups act and how it stops on bad settings. Make() builds the background, the parent
 * and the generator but runs no frame, so a test can still change settings before the first
 * Tick(). From then on a frame adds at most one object to objectsInMap, beginning with the object
 * to find, until the target or the free room is reached.
 */
#include "game/scripts/Generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::SceneObject;

constexpr float DT = 1 / 60.f;
// Beginning of the generator's count line; CountsLogged() reads the number right after it.
const std::string COUNT_LINE = "Current Object Count = ";

// A bare engine with three small templates and a background of the given size in world units.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the positions and the choice of decoys, so each run of a test sees the same
        // objects.
        engine::Random::Seed(2024);
        for (const char* name : {"right", "decoyA", "decoyB"}) {
            // The lambda runs later, when an object is made from the template. Its copied pointer
            // stays valid because the names are string literals.
            eng.RegisterTemplate(std::string("Test/") + name, [name](engine::Engine& e, SceneObject* parent) {
                SceneObject* o = e.CreateObject(name, parent);
                o->AddComponent<engine::SpriteRenderer>()->size = {0.4f, 0.4f};
                return o;
            });
        }
    }

    // The generator keeps 1.5 units free along each side, so the default 10 x 8 background leaves
    // a 7 x 5 area around the centre.
    Generator& Make(int numToMake, engine::Vec2 backgroundSize = {10, 8}, const std::string& picture = "Images/backgrounds/felt") {
        back = eng.CreateObject("Background");
        auto* sprite = back->AddComponent<engine::SpriteRenderer>();
        sprite->picture = picture;
        sprite->size = backgroundSize;
        objects = eng.CreateObject("Objects");
        generator = eng.CreateObject("Generator")->AddComponent<Generator>();
        generator->firstFalseOne = "Test/decoyA";
        generator->secondFalseOne = "Test/decoyB";
        generator->rightOne = "Test/right";
        generator->numToMake = numToMake;
        generator->background = back;
        generator->parent = objects;
        return *generator;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Tick(DT);
    }

    // Plain pointers in the order of creation, so index 0 is the object to find.
    std::vector<SceneObject*> Made() const {
        std::vector<SceneObject*> out;
        for (const auto& r : generator->objectsInMap) out.push_back(r.Get());
        return out;
    }

    // Collects the numbers of the count lines in log order. The rfind(..., 0) == 0 test holds only
    // for text that begins with the prefix, so "Current Object Count = 3" gives 3 and other Info
    // lines are passed over.
    static std::vector<int> CountsLogged(const Log::Capture& log) {
        std::vector<int> out;
        for (const auto& e : log.Entries())
            if (e.level == LogLevel::Info && e.text.rfind(COUNT_LINE, 0) == 0) out.push_back(std::stoi(e.text.substr(COUNT_LINE.size())));
        return out;
    }

    // Turns angles above 180 into negative ones, so a swing to the other side reads as -20 and not
    // as 340.
    static float ZDegrees(const SceneObject* o) {
        const float z = o->transform().Rotation().EulerAngles().z;
        return z > 180 ? z - 360 : z;
    }

    engine::Engine eng;
    SceneObject* back = nullptr;
    SceneObject* objects = nullptr;
    Generator* generator = nullptr;
};

TEST_F(GeneratorTest, FillsTheBackgroundLessItsMarginsOneObjectPerFrame) {
    // A Log::Capture still receives lines while this is on, as the counting tests below rely on.
    // The setting is static, so it is switched off again after the frames.
    Log::SetQuiet(true);
    // Far more than fits, so only the lack of room can end the generation.
    Make(100000);
    for (int frame = 1; frame <= 20; ++frame) {
        eng.Tick(DT);
        ASSERT_EQ(static_cast<int>(generator->objectsInMap.size()), frame);
    }
    Frames(400);
    Log::SetQuiet(false);
    const auto made = Made();
    // A 7 x 5 area at 0.5 spacing holds far more than a handful and far fewer than the frames run:
    // the sampler ran out.
    ASSERT_GT(made.size(), 60u);
    // 20 + 400 frames have run at one object per frame; fewer objects than frames means the
    // generation ended by itself.
    ASSERT_LT(made.size(), 420u);
    std::set<std::string> names;
    for (size_t i = 0; i < made.size(); ++i) {
        ASSERT_NE(made[i], nullptr);
        const engine::Vec3 p = made[i]->transform().Position();
        EXPECT_GE(p.x, -3.5f);
        EXPECT_LE(p.x, 3.5f);
        EXPECT_GE(p.y, -2.5f);
        EXPECT_LE(p.y, 2.5f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(made[i]->Parent(), objects);
        EXPECT_FLOAT_EQ(ZDegrees(made[i]), 0.0f);
        for (size_t j = i + 1; j < made.size(); ++j) {
            const engine::Vec3 q = made[j]->transform().Position();
            const float dx = p.x - q.x, dy = p.y - q.y;
            // Compares squares: 0.5 * 0.5 = 0.25, less a little for float rounding.
            EXPECT_GE(dx * dx + dy * dy, 0.25f - 1e-5f) << i << " " << j;
        }
        // Leaves out the first object, so the set compared below also proves that the object to
        // find is not made a second time.
        if (i > 0) names.insert(made[i]->name);
    }
    EXPECT_EQ(made[0]->name, "right");
    EXPECT_EQ(names, (std::set<std::string>{"decoyA", "decoyB"}));
    // The objects reach close to every edge of the area: it is the whole 7 x 5 box, centred.
    float minX = 10, maxX = -10, minY = 10, maxY = -10;
    for (const SceneObject* o : made) {
        const engine::Vec3 p = o->transform().Position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The edges are at 3.5 and 2.5 from the centre, so some object must lie within half a unit of
    // each.
    EXPECT_LT(minX, -3.0f);
    EXPECT_GT(maxX, 3.0f);
    EXPECT_LT(minY, -2.0f);
    EXPECT_GT(maxY, 2.0f);
}

class AtLeastOne : public GeneratorTest, public ::testing::WithParamInterface<int> {};

TEST_P(AtLeastOne, MakesOnlyTheObjectToFindAndLogsNoCount) {
    Log::Capture log;
    Log::SetQuiet(true);
    Make(GetParam());
    Frames(10);
    Log::SetQuiet(false);
    ASSERT_EQ(generator->objectsInMap.size(), 1u);
    EXPECT_EQ(generator->objectsInMap[0]->name, "right");
    EXPECT_TRUE(CountsLogged(log).empty());
    // Searches lines of any level, where CountsLogged() looks only at Info.
    EXPECT_FALSE(log.Contains(COUNT_LINE));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

// Zero and a negative target end like a target of 1, because the object to find is made whatever
// the target is.
INSTANTIATE_TEST_SUITE_P(GeneratorTest, AtLeastOne, ::testing::Values(1, 0, -4));

TEST_F(GeneratorTest, LogsTheCountOncePerFrameEndingOneShortOfTheTarget) {
    Log::Capture log;
    Log::SetQuiet(true);
    Make(6);
    eng.Tick(DT);
    EXPECT_TRUE(CountsLogged(log).empty());
    for (int frame = 2; frame <= 6; ++frame) {
        eng.Tick(DT);
        const auto counts = CountsLogged(log);
        // Frame n logs n - 1, the number of objects before its own is added. Frame 1 logs nothing
        // and frame 6 logs 5, though six objects exist afterwards.
        ASSERT_EQ(static_cast<int>(counts.size()), frame - 1);
        EXPECT_EQ(counts.back(), frame - 1);
    }
    Frames(10);
    Log::SetQuiet(false);
    EXPECT_EQ(CountsLogged(log), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(generator->objectsInMap.size(), 6u);
}

TEST_F(GeneratorTest, RemoveHidesAFifthLessOneNeverTheFirstAndWorksOnce) {
    Log::SetQuiet(true);
    Make(50);
    Frames(60);
    ASSERT_EQ(generator->objectsInMap.size(), 50u);
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        for (const auto& o : generator->objectsInMap) o->SetActive(true);
        generator->powerUpRemoveUsed = 0;  // a fresh use for each seed
        // The draws the power-up will make: 50 / 5 - 1 indexes from 1 to 49.
        engine::Random::Seed(seed);
        // A set, because the nine draws may repeat an index; then fewer than nine objects are
        // hidden.
        std::set<int> expected;
        // The upper bound is excluded, so 50 gives indexes up to 49, and starting from 1 spares
        // the object to find.
        for (int i = 0; i < 9; ++i) expected.insert(engine::Random::Range(1, 50));
        // Seeding again makes the power-up repeat the draws just taken. The generation must have
        // ended by now, since any other draw in between would shift them.
        engine::Random::Seed(seed);
        generator->RemoveStart();
        eng.Tick(DT);
        std::set<int> hidden;
        for (int i = 0; i < 50; ++i)
            if (!generator->objectsInMap[static_cast<size_t>(i)]->ActiveSelf()) hidden.insert(i);
        EXPECT_EQ(hidden, expected) << seed;
        EXPECT_LE(hidden.size(), 9u);
        EXPECT_FALSE(hidden.count(0));
        EXPECT_FALSE(generator->removeSome);
        EXPECT_EQ(generator->powerUpRemoveUsed, 1);
    }
    // A second press of the same use does nothing.
    for (const auto& o : generator->objectsInMap) o->SetActive(true);
    generator->RemoveStart();
    // powerUpRemoveUsed is still 1 from the last seed, so the press is not taken up.
    EXPECT_FALSE(generator->removeSome);
    Frames(3);
    Log::SetQuiet(false);
    for (const auto& o : generator->objectsInMap) EXPECT_TRUE(o->ActiveSelf());
}

TEST_F(GeneratorTest, RemoveWithFewerThanTenObjectsHidesNothing) {
    Log::SetQuiet(true);
    // 9 / 5 - 1 is 0 in whole numbers, so there is nothing to draw; 10 objects would be the first
    // to give one draw.
    Make(9);
    Frames(12);
    generator->RemoveStart();
    eng.Tick(DT);
    Log::SetQuiet(false);
    for (const auto& o : generator->objectsInMap) EXPECT_TRUE(o->ActiveSelf());
    EXPECT_FALSE(generator->removeSome);
}

TEST_F(GeneratorTest, TheSwingMovesOnlyTheFirstObjectBetweenPlusAndMinusTwentyDegrees) {
    Log::SetQuiet(true);
    Make(5);
    Frames(8);
    generator->StartRotation();
    generator->StartRotation();  // a second press does not stop it
    EXPECT_TRUE(generator->canRotate);
    // Two presses, but only the first counts as a use.
    EXPECT_EQ(generator->powerUpUsed, 1);
    // Quarter-second frames from a clock that already shows 8/60 s: check the ends and the middle
    // of the smoothstep of the ping-pong.
    const auto expectAt = [&](float seconds, float degrees) {
        // Steps the clock to the wanted absolute time, so calls must come with rising times. The
        // angle follows the engine's clock and not the time since the press: it is 20 - 40 * f
        // degrees.
        const float dt = seconds - eng.time.time;
        ASSERT_GE(dt, 0);
        eng.Tick(dt);
        EXPECT_NEAR(ZDegrees(generator->objectsInMap[0].Get()), degrees, 0.05f) << "at " << seconds << " s";
    };
    expectAt(0.5f, 0);    // halfway up: f = 0.5
    expectAt(1.0f, -20);  // top of the ping-pong
    // The ping-pong is at 0.75 here: 3 * 0.5625 - 2 * 0.421875 = 0.84375, so the angle is 20 -
    // 33.75 = -13.75 degrees.
    expectAt(1.25f, 20 - 40 * 0.84375f);  // falling, f = smoothstep(0.75)
    expectAt(2.0f, 20);   // back at the start
    expectAt(3.0f, -20);
    Log::SetQuiet(false);
    for (size_t i = 1; i < generator->objectsInMap.size(); ++i)
        EXPECT_FLOAT_EQ(ZDegrees(generator->objectsInMap[i].Get()), 0.0f) << i;
    EXPECT_FLOAT_EQ(engine::Quat::Angle(generator->rotation2, engine::Quat::Euler(0, 0, -20)), 0.0f);
}

TEST_F(GeneratorTest, ABackgroundWithoutAPictureFailsTheStartWithOneLine) {
    Make(10);
    // Removed before the first frame, so the generator already starts without it.
    eng.Destroy(back->GetComponent<engine::SpriteRenderer>());
    Log::Capture log;
    Frames(5);
    EXPECT_TRUE(generator->objectsInMap.empty());
    // One line after five frames: the failed start is not tried again.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("the background 'Background' has no picture", LogLevel::Error));
}

TEST_F(GeneratorTest, ABackgroundWithAnEmptyPictureOrNoneAtAllFailsToo) {
    Make(10, {10, 8}, "");
    Log::Capture log;
    Frames(2);
    EXPECT_TRUE(log.Contains("the background 'Background' has no picture", LogLevel::Error));
    // This one has no background object at all, which gives a different message from a background
    // without a picture.
    Generator* other = eng.CreateObject("Other")->AddComponent<Generator>();
    other->rightOne = "Test/right";
    Frames(2);
    EXPECT_TRUE(log.Contains("Generator: no background to fill", LogLevel::Error));
    // One for each generator; the first did not report again in the later frames.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(other->objectsInMap.empty());
}

TEST_F(GeneratorTest, ABackgroundInsideItsOwnMarginsGetsOnlyTheObjectToFindAtItsCentre) {
    Log::Capture log;
    Log::SetQuiet(true);
    // Two margins of 1.5 need 3 units, more than the width of 2.5, so no area is left although the
    // height would do. That is a warning and not an error, and the object to find is still made.
    Make(10, {2.5f, 8});
    Frames(5);
    Log::SetQuiet(false);
    ASSERT_EQ(generator->objectsInMap.size(), 1u);
    const engine::Vec3 p = generator->objectsInMap[0]->transform().Position();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("'Background' (2.500000 x 8.000000) leaves no room", LogLevel::Warning));
}

TEST_F(GeneratorTest, AMissingTemplateStopsTheGenerationNamingIt) {
    Make(10);
    // Set after Make() but before the first frame; the name is only missed when this decoy is
    // drawn.
    generator->secondFalseOne = "Test/nothing";
    Log::Capture log;
    Log::SetQuiet(true);
    Frames(30);
    Log::SetQuiet(false);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("no object template 'Test/nothing'", LogLevel::Error));
    // Up to the first draw of the missing decoy the objects were made.
    EXPECT_GE(generator->objectsInMap.size(), 1u);
    // 30 frames would have been enough for all ten, so a smaller count shows that the error ended
    // the generation instead of passing over one object.
    EXPECT_LT(generator->objectsInMap.size(), 10u);
    for (const auto& o : generator->objectsInMap) EXPECT_NE(o->name, "decoyB");
}

}  // namespace
