/*
 * Checks the small value and utility types the engine builds on: rotations, random numbers, events
 * with their subscriptions, and resource lookup by name. Each test stands alone, but Random and
 * the fixed-folders setting of Resources are state shared by the whole process, so the tests seed
 * the one and restore the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Resources.h"

using namespace engine;

TEST(QuatTest, EulerRoundTripsAndRotates) {
    struct Case {
        Vec3 euler;
    };
    // Angles come back in the range from 0 up to 360: 270 must return as 270, not as -90.
    for (Case c : {Case{{0, 0, 90}}, Case{{30, 0, 0}}, Case{{10, 20, 30}}, Case{{0, 0, 270}}}) {
        const Vec3 back = Quat::Euler(c.euler).EulerAngles();
        EXPECT_NEAR(back.x, c.euler.x, 1e-3) << c.euler.z;
        EXPECT_NEAR(back.y, c.euler.y, 1e-3);
        EXPECT_NEAR(back.z, c.euler.z, 1e-3);
    }
    // A quarter turn about z takes the x axis onto the y axis.
    const Vec3 r = Quat::Euler(0, 0, 90) * Vec3{1, 0, 0};
    EXPECT_NEAR(r.x, 0, 1e-5);
    EXPECT_NEAR(r.y, 1, 1e-5);
}

TEST(QuatTest, SlerpTakesTheShortArcAndClamps) {
    // 10 and 350 degrees are 20 apart through 0, so halfway is 0. The long way round would give
    // 180.
    const Quat a = Quat::Euler(0, 0, 10);
    const Quat b = Quat::Euler(0, 0, 350);
    EXPECT_NEAR(Quat::Slerp(a, b, 0.5f).EulerAngles().z, 0, 1e-3);
    // A factor of 2 is held at 1 and gives b itself.
    EXPECT_NEAR(Quat::Angle(Quat::Slerp(a, b, 2.0f), b), 0, 1e-2);
    EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 0, 0), Quat::Euler(0, 0, 90)), 90, 1e-3);
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
    Random::Seed(7);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Value());
    Random::Seed(7);
    // Exact equality is right here, as the same seed must repeat the same values bit for bit.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Value(), first[i]);
    for (int i = 0; i < 10000; ++i) {
        // The int range leaves out its upper end, so only 3, 4 and 5 may come; the float range may
        // reach its upper end.
        const int v = Random::Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        const float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // An empty int range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(EventTest, ListenersRunInOrderOnTheListTakenAtRaise) {
    Event<int> ev;
    std::vector<int> seen;
    // Declared before the first listener, which captures it by reference and needs the id that is
    // only known once the second is added.
    Event<int>::Id second = 0;
    ev.Add([&](int v) {
        seen.push_back(v);
        ev.Remove(second);  // removing another during the call: it still hears this one
    });
    second = ev.Add([&](int v) { seen.push_back(v * 10); });
    ev.Invoke(1);
    ev.Invoke(2);
    // The first call reaches both listeners (1 and 10), as its list was taken before the removal.
    // The second reaches only the first listener, whose repeated Remove of an id already gone does
    // nothing.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
    int owner = 0;
    // The owner is only an address used as a key. Removing by it leaves the listener that was
    // added without one.
    ev.Add([&](int) { seen.push_back(-1); }, &owner);
    ev.RemoveOwner(&owner);
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(EventTest, ASubscriptionRemovesItsListenerWhenItGoesAndOutlivesItsEventSafely) {
    std::vector<int> seen;
    auto ev = std::make_unique<Event<int>>();
    {
        Subscription kept = ev->Subscribe([&](int v) { seen.push_back(v); });
        Subscription moved = std::move(kept);  // the listener travels with the handle
        EXPECT_FALSE(kept.Active());
        EXPECT_TRUE(moved.Active());
        ev->Invoke(1);
    }
    EXPECT_EQ(ev->Count(), 0u);  // gone with its handle
    ev->Invoke(2);

    Subscription late = ev->Subscribe([&](int v) { seen.push_back(v * 10); });
    const Event<int> copy = *ev;  // a copy hears the same listeners; the handle stays with the original
    ev.reset();                   // the event goes first (a service destroyed before its listener)
    EXPECT_FALSE(late.Active());
    late.Reset();  // nothing to remove, nothing to fail
    copy.Invoke(3);
    // The 1 came from the first listener and the 30 from the copy; Invoke(2) reached nobody.
    EXPECT_EQ(seen, (std::vector<int>{1, 30}));
}

TEST(ResourcesTest, ResolvesWithOptionalExtensionInRootOrderAndRefusesEscapes) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("varrow_res_" + std::to_string(::getpid()));
    fs::create_directories(base / "a" / "Config");
    fs::create_directories(base / "b" / "Config");
    std::ofstream(base / "a" / "Config" / "S.xml") << "first";
    std::ofstream(base / "b" / "Config" / "S.xml") << "second";
    std::ofstream(base / "b" / "Only.txt") << "only";
    std::ofstream(base / "b" / "Real.png") << "real";
    fs::create_symlink(base / "b" / "Real.png", base / "b" / "Linked.png");
    fs::create_symlink(base / "b" / "Config", base / "b" / "Folder.png");
    // The same answers whether the folders are looked up on disk or listed once.
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        Resources::SetFoldersFixed(fixed);
        // Made after the files and the setting, so a listing taken once already holds them all.
        // The second root ends in a slash, which must make no difference.
        Resources res({(base / "a").string(), (base / "b").string() + "/"});
        // Both roots have this file, and the first root in the list wins.
        EXPECT_EQ(res.TryLoadText("Config/S"), "first");
        EXPECT_EQ(res.TryLoadText("Only"), "only");
        EXPECT_EQ(res.TryLoadText("Linked"), "real");
        EXPECT_EQ(res.Resolve("Config/S.xml"), (base / "a" / "Config" / "S.xml").string());
        EXPECT_FALSE(res.TryLoadText("Missing"));
        EXPECT_FALSE(res.TryLoadText("../a/Config/S"));
        // Refused although the path would lead back inside the root: any ".." is enough.
        EXPECT_FALSE(res.TryLoadText("Config/../Config/S"));
        EXPECT_FALSE(res.TryLoadText((base / "a" / "Config" / "S").string()));
        EXPECT_FALSE(res.TryLoadText("Config"));  // a folder is not a resource
        EXPECT_FALSE(res.TryLoadText("Folder"));  // nor a link to one
        // LoadText throws where TryLoadText gives an empty result.
        EXPECT_THROW(res.LoadText("Missing"), ResourceError);
    }
    Resources::SetFoldersFixed(false);
    fs::remove_all(base);
}
