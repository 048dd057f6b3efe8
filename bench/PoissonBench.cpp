// The Poisson-disk sampler: points per second for a 100 x 100 area at radius 1, and the cost per
// point as the area grows (10, 30, 100 and 300 units a side at radius 1). The grid keeps every
// distance test to at most 25 cells and retiring an active point is a swap, so the cost per point
// should stay flat while the point count grows about 900-fold.
//
// Each pass also writes its "Loop Count" line to the engine's log (quiet here, but the line is
// still built), which is part of what the sampler costs.
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/scripts/PoissonDiskGenerate.h"

namespace {

// One full scatter; returns the number of points.
int64_t Scatter(float side, float radius) {
    PoissonDiskGenerate gen(side, side, radius);
    auto samples = gen.Samples();
    int64_t n = 0;
    while (samples.Next()) ++n;
    return n;
}

void Report(benchmark::State& state, int64_t points) {
    state.SetItemsProcessed(points);  // items_per_second: points per second
    state.counters["points"] = benchmark::Counter(static_cast<double>(points) / static_cast<double>(state.iterations()));
    // Seconds per point, averaged over the run.
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Samples100x100(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Random::Seed(1);
    int64_t points = 0;
    for (auto _ : state) points += Scatter(100, 1.0f);
    Report(state, points);
}
BENCHMARK(BM_Samples100x100)->Unit(benchmark::kMillisecond);

void BM_SamplesByArea(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Random::Seed(1);
    const float side = static_cast<float>(state.range(0));
    int64_t points = 0;
    for (auto _ : state) points += Scatter(side, 1.0f);
    Report(state, points);
}
BENCHMARK(BM_SamplesByArea)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
