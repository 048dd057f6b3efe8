// One engine frame with N active components doing a little work each.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    // A delta of 1/60 s adds 1.5 to the angle.
    void Update() override { angle += engine().time.deltaTime * 90.0f; }
};

void BM_FrameWithComponents(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i) e.CreateObject("o")->AddComponent<Spinner>();
    // One frame runs untimed, so work done only on the first frame stays out of the measurement.
    e.Tick(1 / 60.0f);
    for (auto _ : state) e.Tick(1 / 60.0f);
    // Counts component updates, not frames, so rates compare across the three sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
