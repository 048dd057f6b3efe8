// The cost of a game's own work against the 16.7 ms frame budget at 60 frames a second:
//  - BM_GenerateObjects: filling the 18 x 23 classic field with 800 objects (31 x 25 = 775
//    placed) from the gameplay scene's object templates, colliders in the physics world and up
//    to date; /targets adds a level's target pass (7 kinds, 4 or 5 copies each).
//  - BM_GameplayFrame: one frame of a classic game in play on the real "GameplayScene" (775
//    objects, HUD, clock running), logic only (no renderer), idle or while a finger pans.
//  - BM_GameplayFrameDrawn: the same frame drawn at 540 x 960 on SDL's software renderer into
//    the offscreen target (dummy video driver); idle frames are forced to draw (an unchanged
//    frame would be skipped), panned frames change anyway; BM_GameplayFrameDrawnFullHd at
//    1080 x 1920.
//  - BM_SaveGameInPlay: one save of the game in play to a store file (775 objects); /decode
//    reads a record back instead (what a continue parses).
//  - BM_ManageClick: one tap's judgement by the game controller for a hit list from the tap's
//    circle cast: a miss (sound, clock), a find (sound, counter, the copy removed); /cast adds
//    the circle cast itself.
// Frame benchmarks report the median and 95th percentile frame as counters (median_ms, p95_ms).
//   bench_GameplayBench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "game/config/Achivements.h"
#include "game/config/Config.h"
#include "game/config/Constants.h"
#include "game/config/IdCountMap.h"
#include "game/config/SavedGame.h"
#include "engine/Prefs.h"
#include <unistd.h>
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/ObjectGenerator.h"
#include "game/gameplay/SlowHint.h"
#include "game/gameplay/TimerScript.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "game/manager/SoundManager.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/popup/PopupController.h"
#include "kit/util/Ads.h"
#include "kit/util/Language.h"
#include "kit/util/TouchController.h"
#include "kit/util/XMLManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"

namespace {

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::plinth::util::Ads;
using com::tarnwick::plinth::util::Language;
using com::tarnwick::plinth::util::TouchController;
using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::varrow::config::Achivements;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::config::IdCountMap;
using com::tarnwick::varrow::gameplay::ObjectGenerator;
using com::tarnwick::varrow::gameplay::ObjectScript;
using com::tarnwick::varrow::manager::GameManagerScript;
using com::tarnwick::varrow::manager::Manager;
using com::tarnwick::varrow::manager::SoundManager;

constexpr float FRAME = 1.0f / 60;
constexpr int FRAMES = 600;

// The shipped assets, then the sounds the build generates next to this program's folder
// (<build>/bench/ -> <build>/generated-assets), or where VARROW_GENERATED_ASSETS_DIR says.
std::vector<std::string> AssetRoots() {
    std::vector<std::string> roots{VARROW_ASSETS_DIR};
    if (const char* env = std::getenv("VARROW_GENERATED_ASSETS_DIR"); env && *env) {
        roots.emplace_back(env);
    } else {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) roots.push_back((exe.parent_path().parent_path() / "generated-assets").string());
    }
    return roots;
}

// Every engine of a run quits its singletons; the next benchmark starts as a fresh process.

void Report(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// --- field generation -------------------------------------------------------------------------

void BM_GenerateObjects(benchmark::State& state) {
    const bool withTargets = state.range(0) != 0;
    engine::Random::Seed(7);
    engine::EngineConfig config;
    config.assetRoots = AssetRoots();
    engine::Engine e(config);
    scenes::RegisterAll(e);
    const std::vector<std::string> ids = scenes::ObjectIds(e);
    IdCountMap targets;
    for (size_t i = 0; i < 7 && i < ids.size(); ++i) targets.Add(ids[i * 9 % ids.size()], i % 2 ? 4 : 5);
    std::optional<IdCountMap> counts;
    if (withTargets) counts = targets;

    int placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // As the gameplay scene has them: a grouping node and a generator with every template.
        engine::SceneObject* objects = e.CreateObject("Objects");
        auto* generator = e.CreateObject("ObjectGenerator")->AddComponent<ObjectGenerator>();
        generator->parent = objects;
        for (const auto& id : ids) generator->objectTemplates.push_back({"Objects/" + id, id});
        state.ResumeTiming();

        generator->GenerateObjects(18.0f, 23.0f, 800, counts);
        e.physics().SyncTransforms();

        state.PauseTiming();
        placed = e.physics().ColliderCount();
        e.Destroy(&generator->sceneObject());
        e.Destroy(objects);
        state.ResumeTiming();
    }
    state.counters["colliders"] = placed;
}
BENCHMARK(BM_GenerateObjects)->ArgName("targets")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- a game in play ---------------------------------------------------------------------------

// A classic game on the real gameplay scene, the start popup closed, the clock running.
struct GameRig {
    GameRig(benchmark::State& state, bool draw, int width = 540, int height = 960, std::string prefsPath = ":memory:") {
        engine::Random::Seed(7);
        if (draw) platform = std::make_unique<engine::SdlPlatform>(engine::SdlPlatformOptions{true, width, height, "bench"});
        engine::EngineConfig config;
        config.assetRoots = AssetRoots();
        config.screenWidth = width;
        config.screenHeight = height;
        config.prefsPath = prefsPath;
        engine = std::make_unique<engine::Engine>(config);
        if (draw) {
            renderer = std::make_unique<engine::SdlRenderer>(platform->Renderer(), engine->resources());
            engine->SetRenderer(renderer.get());
        }
        scenes::RegisterAll(*engine);
        Manager::Instance()->loadGameInfoClassic();
        engine->LoadScene(scenes::GAMEPLAY_SCENE);
        SoundManager::Instance()->WaitForSoundList();
        Frames(60);
        PopupController::Instance()->Close();  // the start popup's play button
        Frames(60);
        game = Manager::Instance()->GameManager.Get();
        if (!game || !game->clickScript->isClickable) state.SkipWithError("the classic game did not start");
    }
    ~GameRig() {
        engine->SetRenderer(nullptr);
        engine.reset();
        renderer.reset();
        platform.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Tick(FRAME);
            if (renderer) renderer->Present();
        }
    }
    int Objects() const { return game ? game->objectGenerator->totalObjectAmount : 0; }

    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::SdlRenderer> renderer;
    GameManagerScript* game = nullptr;
};

// One frame, timed; `pan` holds a finger down and moves it 24 px up and down in turn.
void TimeGameFrames(benchmark::State& state, GameRig& rig, bool pan) {
    engine::Input& input = rig.engine->input();
    const engine::Vec2 centre{rig.engine->ScreenWidth() * 0.5f, rig.engine->ScreenHeight() * 0.5f};
    if (pan) {
        input.PressFinger(0, centre);
        rig.Frames(2);
    }
    std::vector<double> ms;
    ms.reserve(FRAMES);
    int frame = 0;
    int moved = 0;  // frames in which the camera followed the finger
    const engine::Transform& camera = rig.engine->MainCamera()->transform();
    for (auto _ : state) {
        if (pan) input.MoveFinger(0, centre + engine::Vec2{0, (++frame % 2) ? 24.0f : 0.0f});
        if (rig.renderer && !pan) rig.renderer->Invalidate();
        const engine::Vec3 before = camera.Position();
        const auto t0 = std::chrono::steady_clock::now();
        rig.engine->Tick(FRAME);
        if (rig.renderer) rig.renderer->Present();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if ((camera.Position() - before).Length() > 0) ++moved;
    }
    Report(state, ms);
    state.counters["objects"] = rig.Objects();
    state.counters["camera_moves"] = moved;
    if (rig.renderer) state.counters["sprites"] = rig.renderer->GetStats().lastSprites;
}

void BM_GameplayFrame(benchmark::State& state) {
    GameRig rig(state, false);
    TimeGameFrames(state, rig, state.range(0) != 0);
}
BENCHMARK(BM_GameplayFrame)->ArgName("pan")->Arg(0)->Arg(1)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);

void BM_GameplayFrameDrawn(benchmark::State& state) {
    GameRig rig(state, true, 540, 960);
    TimeGameFrames(state, rig, state.range(0) != 0);
}
BENCHMARK(BM_GameplayFrameDrawn)->ArgName("pan")->Arg(0)->Arg(1)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);

// The same at 1080 x 1920 (a phone's full-HD portrait screen).
void BM_GameplayFrameDrawnFullHd(benchmark::State& state) {
    GameRig rig(state, true, 1080, 1920);
    TimeGameFrames(state, rig, state.range(0) != 0);
}
BENCHMARK(BM_GameplayFrameDrawnFullHd)->ArgName("pan")->Arg(0)->Arg(1)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);

// Still frames with the free hint's circle closing in (arg 1) against the same frames without it
// (arg 0), side by side: what the veil and its hole cost while the player looks.
void BM_GameplayFrameDrawnHint(benchmark::State& state) {
    GameRig rig(state, true, 540, 960);
    if (state.range(0) != 0) {
        auto* hint = rig.game ? rig.game->GetComponent<com::tarnwick::varrow::gameplay::SlowHint>() : nullptr;
        if (!hint || !hint->Use()) {
            state.SkipWithError("the hint could not be asked for");
            return;
        }
    }
    TimeGameFrames(state, rig, false);
}
BENCHMARK(BM_GameplayFrameDrawnHint)->ArgName("hint")->Arg(0)->Arg(1)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);

// --- one tap's judgement ----------------------------------------------------------------------

// Lets the effects of the last taps end, so the effect pool stays at its size.
void Settle(GameRig& rig) {
    for (int i = 0; i < 3; ++i) rig.engine->Tick(0.5f);
}
void SettleUntimed(benchmark::State& state, GameRig& rig) {
    state.PauseTiming();
    Settle(rig);
    state.ResumeTiming();
}

// A copy of another kind than the target, well away from every copy of the target.
const ObjectScript* NonTarget(GameRig& rig) {
    const auto& objects = rig.game->objectGenerator->ActiveObjects();
    const std::string& target = rig.game->CurrentTarget();
    for (const std::string& id : objects.Keys()) {
        if (id == target) continue;
        for (const auto& o : *objects.Find(id)) {
            if (!o) continue;
            bool clear = true;
            for (const auto& t : *objects.Find(target))
                if (t && (t->transform().Position() - o->transform().Position()).Length() < 1.5f) clear = false;
            if (clear) return o.Get();
        }
    }
    return nullptr;
}

void BM_ManageClick(benchmark::State& state) {
    const bool find = state.range(0) != 0;
    const bool cast = state.range(1) != 0;
    GameRig rig(state, false);
    if (!rig.game) return;
    const ObjectScript* other = NonTarget(rig);
    if (!other) {
        state.SkipWithError("no object of another kind away from the targets");
        return;
    }
    engine::Engine& e = *rig.engine;
    const engine::Vec2 at = other->transform().Position().xy();
    const std::string targetTemplate = "Objects/" + rig.game->CurrentTarget();
    const float radius = com::tarnwick::varrow::config::Constants::CIRCLE_CAST_RADIUS;
    const engine::Vec2 forward = rig.game->clickScript->transform().Forward().xy();
    size_t hitCount = 0;
    int n = 0;
    // A miss changes nothing on the field, so its hit list is cast once (again after each
    // settling, whose frames end the list's validity).
    std::vector<engine::RaycastHit2D> missHits = e.physics().CircleCastAll(at, radius, forward);
    for (auto _ : state) {
        if (find) {
            // A fresh copy of the target on top of the other object, never the last one to find.
            state.PauseTiming();
            engine::SceneObject* copy = e.Instantiate(targetTemplate);
            copy->transform().SetPosition({at.x, at.y, 0});
            rig.game->howManyCorrObjLeft = 1 << 20;
            e.physics().SyncTransforms();
            std::vector<engine::RaycastHit2D> hits;
            if (!cast) hits = e.physics().CircleCastAll(at, radius, forward);
            state.ResumeTiming();
            if (cast) hits = e.physics().CircleCastAll(at, radius, forward);
            hitCount = hits.size();
            rig.game->ManageClick(hits);
        } else if (cast) {
            auto hits = e.physics().CircleCastAll(at, radius, forward);
            hitCount = hits.size();
            rig.game->ManageClick(hits);
        } else {
            hitCount = missHits.size();
            rig.game->ManageClick(missHits);
        }
        if (++n % 8 == 0) {
            SettleUntimed(state, rig);
            missHits = e.physics().CircleCastAll(at, radius, forward);
        }
    }
    // The judgement starts its sound on a pooled source: one more source busy after a miss.
    auto busy = [&] {
        int n = 0;
        for (const auto& fx : SoundManager::Instance()->FxPool()->Pool())
            if (fx && fx->sceneObject().ActiveInHierarchy()) ++n;
        return n;
    };
    Settle(rig);
    missHits = e.physics().CircleCastAll(at, radius, forward);
    const int idle = busy();
    rig.game->ManageClick(missHits);
    state.counters["sound_started"] = busy() - idle;
    state.counters["hits"] = static_cast<double>(hitCount);
    state.counters["finds"] = rig.game->clickedCorrectObjectCount;
}
BENCHMARK(BM_ManageClick)
    ->ArgNames({"find", "cast"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(4000)
    ->Unit(benchmark::kMicrosecond);

// --- saving the game in play -------------------------------------------------------------------

// One save of the classic game in play (775 objects, a few found) to a store file on disk, as
// every judged tap, power-up and pause makes it, and every 3 s of running clock; /decode reads
// the record back instead.
void BM_SaveGameInPlay(benchmark::State& state) {
    const bool decodeOnly = state.range(0) != 0;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("varrow-bench-save-" + std::to_string(::getpid()) + ".sqlite")).string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    {
        GameRig rig(state, false, 540, 960, path);
        if (!rig.game) return;
        // A few copies found, as in a game under way.
        const auto field = rig.game->objectGenerator->Field();
        for (size_t i = 0; i < field.size(); i += 97)
            if (field[i]) rig.engine->Destroy(&field[i]->sceneObject());
        rig.Frames(1);
        size_t bytes = 0;
        float clock = 0;
        for (auto _ : state) {
            // Each save differs from the last, as the clock moves between them.
            rig.game->timer->timeRemaining = (clock += 0.25f);
            if (decodeOnly) {
                state.PauseTiming();
                rig.game->SaveGameInPlay();
                const std::string text = rig.engine->prefs().GetString("gameInPlay");
                state.ResumeTiming();
                std::string why;
                benchmark::DoNotOptimize(com::tarnwick::varrow::config::SavedGame::Decode(text, why));
                bytes = text.size();
            } else {
                rig.game->SaveGameInPlay();
            }
        }
        if (!decodeOnly) bytes = rig.engine->prefs().GetString("gameInPlay").size();
        state.counters["record_bytes"] = static_cast<double>(bytes);
        state.counters["objects"] = rig.Objects();
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}
BENCHMARK(BM_SaveGameInPlay)->ArgName("decode")->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
