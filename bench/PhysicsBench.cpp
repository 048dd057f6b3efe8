// The tap's circle cast over an object field: Box2D's tree next to a scan of every collider, and
// the tree at several field sizes (same density) to show the query does not grow with the field.
// The 800-collider field is 18 x 23 world units, a jittered grid of circles and boxes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"

namespace {

using namespace engine;

constexpr float TAP = 0.1f;
constexpr float WIDTH_800 = 18, HEIGHT_800 = 23;  // the 800-object field
constexpr int TAPS = 256;                         // tap points cycled through

struct Field {
    std::unique_ptr<Engine> engine;
    std::vector<SceneObject*> objects;
    std::vector<Collider2D*> colliders;
    std::vector<Vec2> taps;
    float width = 0, height = 0;
};

// n colliders at constant density: the field's sides grow with sqrt(n / 800).
void Populate(Field& f, int n) {
    Random::Seed(1234);
    const float grow = std::sqrt(n / 800.0f);
    f.width = WIDTH_800 * grow;
    f.height = HEIGHT_800 * grow;
    const int cols = std::max(1, static_cast<int>(std::lround(std::sqrt(n * f.width / f.height))));
    const int rows = (n + cols - 1) / cols;
    const float cw = f.width / cols, ch = f.height / rows;
    for (int i = 0; i < n; ++i) {
        const int cx = i % cols, cy = i / cols;
        const Vec2 at{(cx + 0.5f + Random::Range(-0.3f, 0.3f)) * cw, (cy + 0.5f + Random::Range(-0.3f, 0.3f)) * ch};
        SceneObject* o = f.engine->CreateObject("object");
        o->transform().SetLocalPosition(at);
        o->AddComponent<SpriteRenderer>()->sortingOrder = Random::Range(0, 4);
        Collider2D* c;
        if (i % 2 == 0) {
            auto* circle = o->AddComponent<CircleCollider2D>();
            circle->radius = Random::Range(0.3f, 0.45f) * std::min(cw, ch);
            c = circle;
        } else {
            auto* box = o->AddComponent<BoxCollider2D>();
            box->size = {Random::Range(0.5f, 0.8f) * cw, Random::Range(0.5f, 0.8f) * ch};
            o->transform().SetLocalEulerAngles({0, 0, Random::Range(-20.0f, 20.0f)});
            c = box;
        }
        f.objects.push_back(o);
        f.colliders.push_back(c);
    }
    for (int i = 0; i < TAPS; ++i) f.taps.push_back({Random::Range(0.0f, f.width), Random::Range(0.0f, f.height)});
}

Field MakeField(int n) {
    Log::SetQuiet(true);
    Field f;
    f.engine = std::make_unique<Engine>();
    Populate(f, n);
    f.engine->physics().SyncTransforms();
    return f;
}

void BM_TapTree(benchmark::State& state) {
    Field f = MakeField(static_cast<int>(state.range(0)));
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto result = f.engine->physics().CircleCastAll(f.taps[i++ % TAPS], TAP, {0, 0});
        hits += result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["hits/tap"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TapTree)->Arg(200)->Arg(800)->Arg(3200);

// The same exact test and topmost-first order, over every collider.
void BM_TapBruteForce(benchmark::State& state) {
    Field f = MakeField(static_cast<int>(state.range(0)));
    size_t i = 0, hits = 0;
    std::vector<Collider2D*> result;
    for (auto _ : state) {
        const Vec2 p = f.taps[i++ % TAPS];
        result.clear();
        for (Collider2D* c : f.colliders)
            if (c->Distance(p) <= TAP) result.push_back(c);
        std::sort(result.begin(), result.end(), [](Collider2D* a, Collider2D* b) {
            const int oa = a->GetComponent<SpriteRenderer>()->sortingOrder;
            const int ob = b->GetComponent<SpriteRenderer>()->sortingOrder;
            if (oa != ob) return oa > ob;
            return a->sceneObject().CreationIndex() > b->sceneObject().CreationIndex();
        });
        hits += result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["hits/tap"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TapBruteForce)->Arg(200)->Arg(800)->Arg(3200);

// Every object of the field moved in one frame, then one tap: each collider is brought up to
// date once, however many times its object moved.
void BM_MoveAllThenTap(benchmark::State& state) {
    Field f = MakeField(static_cast<int>(state.range(0)));
    size_t i = 0;
    float dy = 0.01f;
    for (auto _ : state) {
        for (SceneObject* o : f.objects) o->transform().Translate({0, dy});
        dy = -dy;
        auto result = f.engine->physics().CircleCastAll(f.taps[i++ % TAPS], TAP, {0, 0});
        benchmark::DoNotOptimize(result.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveAllThenTap)->Arg(800);

// The moves alone, without the tap: the difference to the above is what catching up costs.
void BM_MoveAllNoTap(benchmark::State& state) {
    Field f = MakeField(static_cast<int>(state.range(0)));
    float dy = 0.01f;
    for (auto _ : state) {
        for (SceneObject* o : f.objects) o->transform().Translate({0, dy});
        dy = -dy;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveAllNoTap)->Arg(800);

// Building the field's colliders and the first query that puts them in the tree.
void BM_BuildFieldAndFirstTap(benchmark::State& state) {
    Log::SetQuiet(true);
    for (auto _ : state) {
        state.PauseTiming();
        Field f;
        f.engine = std::make_unique<Engine>();
        state.ResumeTiming();
        Populate(f, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(f.engine->physics().CircleCastAll(f.taps[0], TAP, {0, 0}).size());
        state.PauseTiming();
        f.engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildFieldAndFirstTap)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
