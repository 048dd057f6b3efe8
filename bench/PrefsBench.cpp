// The cost of a committed preference write with each durability setting, on a real file in the
// temporary folder (fsync costs depend on the disk; phone flash is usually slower than this).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Prefs.h"

namespace {

namespace fs = std::filesystem;

// A store file of its own for one benchmark run, removed with its WAL afterwards.
class BenchStore {
public:
    explicit BenchStore(const char* name)
        : dir(fs::temp_directory_path() / ("varrow-prefs-bench-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~BenchStore() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string File() const { return (dir / "prefs.db").string(); }

private:
    fs::path dir;
};

engine::Prefs::Durability DurabilityArg(const benchmark::State& state) {
    return state.range(0) ? engine::Prefs::Durability::PowerLoss : engine::Prefs::Durability::Process;
}

void LabelDurability(benchmark::State& state) {
    state.SetLabel(state.range(0) ? "synchronous=FULL" : "synchronous=NORMAL");
}

// One SetInt on a key that already exists (the usual case: a counter or a switch).
void BM_PrefsSetInt(benchmark::State& state) {
    BenchStore store("setint");
    engine::Prefs prefs(store.File(), DurabilityArg(state));
    int value = 0;
    for (auto _ : state) prefs.SetInt("coins", ++value);
    LabelDurability(state);
}
BENCHMARK(BM_PrefsSetInt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One SetString of a typical list value that changes (an unchanged value costs less).
void BM_PrefsSetString(benchmark::State& state) {
    BenchStore store("setstring");
    engine::Prefs prefs(store.File(), DurabilityArg(state));
    std::string value = "3,1,4,1,5,9,2,6,5,3,5,8,9,7,9,3,2,3,8,4";
    char& last = value.back();
    for (auto _ : state) {
        last = static_cast<char>('0' + (last - '0' + 1) % 10);
        prefs.SetString("playerWonAchievements", value);
    }
    LabelDurability(state);
}
BENCHMARK(BM_PrefsSetString)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A game's end as it was once written: 40 keys in one frame, each its own commit.
void BM_PrefsGameEndBurst(benchmark::State& state) {
    BenchStore store("burst");
    engine::Prefs prefs(store.File(), DurabilityArg(state));
    std::string keys[40];
    for (int i = 0; i < 40; ++i) keys[i] = "Level_" + std::to_string(i);
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const auto& key : keys) prefs.SetInt(key, value);
    }
    LabelDurability(state);
}
BENCHMARK(BM_PrefsGameEndBurst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The end of a game as it is written now: the same 40 keys in one batch (Prefs::Transaction),
// one commit synced to the disk (synchronous=FULL for that commit only) on a store that is
// otherwise NORMAL, against the burst above (40 commits, NORMAL: not durable against a power
// loss; FULL: durable, one fsync each).
void BM_PrefsGameEndBatch(benchmark::State& state) {
    BenchStore store("batch");
    engine::Prefs prefs(store.File());
    std::string keys[40];
    for (int i = 0; i < 40; ++i) keys[i] = "Level_" + std::to_string(i);
    int value = 0;
    for (auto _ : state) {
        ++value;
        engine::Prefs::Transaction gameEnd(prefs, engine::Prefs::Durability::PowerLoss);
        for (const auto& key : keys) prefs.SetInt(key, value);
    }
    state.SetLabel("one batch, synced commit");
}
BENCHMARK(BM_PrefsGameEndBatch)->Unit(benchmark::kMicrosecond);

// A read, for scale (reads never touch the disk once the page is cached).
void BM_PrefsGetInt(benchmark::State& state) {
    BenchStore store("getint");
    engine::Prefs prefs(store.File());
    prefs.SetInt("coins", 42);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("coins"));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
