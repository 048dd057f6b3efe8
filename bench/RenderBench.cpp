// Drawing cost on the software renderer (SDL's dummy video driver, offscreen target): a gameplay
// field of 800 object sprites larger than the screen, culled to the camera, plus a HUD, at
// 540 x 960 and 1080 x 1920, next to an empty frame (clear only) at the same sizes, and a menu
// frame's stretched background.
//
// Each benchmark runs a fixed number of frames and reports the median and 95th percentile frame
// time as counters (median_ms, p95_ms); a frame is drawn into the offscreen target (SDL's queued
// draw calls carried out), not shown.
//   bench_RenderBench --benchmark_counters_tabular=true
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr int FRAMES = 300;
constexpr int OBJECTS = 800;
constexpr float FIELD_WIDTH = 16;  // world units, as the classic field; the camera shows ~5.6 x 10
constexpr float FIELD_HEIGHT = 20;

std::vector<std::string> ObjectPictures() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VARROW_ASSETS_DIR) / "Images/objects", ec))
        if (e.path().extension() == ".png") out.push_back("Images/objects/" + e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

Text* AddText(Engine& e, SceneObject* parent, std::string text, float size, Vec2 anchor, Vec2 pos, Vec2 box) {
    auto* t = e.CreateObject("Text", parent)->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->rectTransform().Pin(anchor, pos, box);
    return t;
}

Image* AddImage(Engine& e, SceneObject* parent, std::string picture, Vec2 anchor, Vec2 pos, Vec2 box) {
    auto* i = e.CreateObject("Image", parent)->AddComponent<Image>();
    i->picture = std::move(picture);
    i->rectTransform().Pin(anchor, pos, box);
    return i;
}

// A gameplay-like frame: 800 objects on a grid with jitter, a camera, and a HUD with a top bar
// (timer, coins, five targets with counts), a hint panel and two buttons.
void BuildGameplay(Engine& e) {
    Random::Seed(7);
    const std::vector<std::string> pictures = ObjectPictures();
    const int cols = 25, rows = 32;
    const float cw = FIELD_WIDTH / cols, ch = FIELD_HEIGHT / rows;
    for (int i = 0; i < OBJECTS; ++i) {
        SceneObject* o = e.CreateObject("Object");
        const int c = i % cols, r = i / cols;
        o->transform().SetPosition({-FIELD_WIDTH / 2 + (c + Random::Range(0.2f, 0.8f)) * cw,
                                    -FIELD_HEIGHT / 2 + (r + Random::Range(0.2f, 0.8f)) * ch, 0});
        o->transform().SetLocalEulerAngles({0, 0, Random::Range(-30.0f, 30.0f)});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->picture = pictures[static_cast<size_t>(i) % pictures.size()];
        s->size = {0.62f, 0.62f};
        s->sortingOrder = i;
    }
    SceneObject* cam = e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->orthographicSize = 5;

    SceneObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* bar = e.CreateObject("TopBar", canvas)->AddComponent<Image>();
    bar->color = Color::Hex(0x1B2A22, 0.9f);
    bar->cornerRadius = 40;
    bar->rectTransform().StretchTop(320, 20);
    AddText(e, &bar->sceneObject(), "01:23", 72, {0.5f, 1}, {0, -20}, {300, 100})->bold = true;
    AddImage(e, &bar->sceneObject(), "Images/ui/coin", {0, 1}, {70, -70}, {90, 90});
    AddText(e, &bar->sceneObject(), "1250", 56, {0, 1}, {200, -70}, {160, 90});
    for (int t = 0; t < 5; ++t) {
        const float x = -400 + t * 200.0f;
        AddImage(e, &bar->sceneObject(), pictures[static_cast<size_t>(t * 7) % pictures.size()], {0.5f, 0}, {x, 120}, {120, 120});
        AddText(e, &bar->sceneObject(), "x" + std::to_string(t + 1), 44, {0.5f, 0}, {x + 50, 40}, {100, 60});
    }
    auto* hint = e.CreateObject("Hint", canvas)->AddComponent<Image>();
    hint->color = Color::Hex(0x000000, 0.5f);
    hint->cornerRadius = 30;
    hint->rectTransform().Pin({0.5f, 0}, {0, 300}, {900, 120});
    AddText(e, &hint->sceneObject(), "Find the objects shown above", 44, {0.5f, 0.5f}, {0, 0}, {860, 100});
    for (int b = 0; b < 2; ++b) {
        auto* img = e.CreateObject("Button", canvas)->AddComponent<Image>();
        img->color = Color::Hex(b ? 0x3A8EE8 : 0xE8793A);
        img->cornerRadius = 50;
        img->outlineColor = Color::White();
        img->outlineWidth = 4;
        img->rectTransform().Pin({b ? 0.75f : 0.25f, 0}, {0, 90}, {380, 140});
        img->sceneObject().AddComponent<Button>();
        AddText(e, &img->sceneObject(), b ? "Hint" : "Pause", 56, {0.5f, 0.5f}, {0, 0}, {360, 120})->bold = true;
    }
}

struct Rig {
    Rig(int w, int h) : platform(SdlPlatformOptions{true, w, h, "bench"}) {
        EngineConfig config;
        config.assetRoots = {VARROW_ASSETS_DIR};
        config.screenWidth = w;
        config.screenHeight = h;
        engine = std::make_unique<Engine>(config);
        renderer = std::make_unique<SdlRenderer>(platform.Renderer(), engine->resources());
        engine->SetRenderer(renderer.get());
    }
    ~Rig() {
        engine->SetRenderer(nullptr);
        engine.reset();
        renderer.reset();
    }
    SdlPlatform platform;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlRenderer> renderer;
};

void Report(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

template <typename Fn>
void TimeFrames(benchmark::State& state, Fn&& frame) {
    std::vector<double> ms;
    ms.reserve(FRAMES);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    Report(state, ms);
}

void BM_EmptyFrame(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    DrawList empty;
    TimeFrames(state, [&] {
        rig.renderer->Draw(empty);
        rig.renderer->Present();  // offscreen: runs SDL's queued draw calls
    });
}

// The whole drawing step of a frame: the draw list (culling, UI layout) and its drawing.
void BM_GameplayFrame(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    {
        Engine::BuildScope scope(*rig.engine);
        BuildGameplay(*rig.engine);
    }
    rig.engine->Tick(1.0f / 60);  // loads every visible texture and text once
    TimeFrames(state, [&] {
        rig.renderer->Invalidate();
        rig.renderer->Render(*rig.engine);
        rig.renderer->Present();
    });
    state.counters["sprites"] = rig.renderer->GetStats().lastSprites;
    state.counters["commands"] = rig.renderer->GetStats().lastCommands;
}

// A frame equal to the last one: built and compared, not drawn (an idle screen).
void BM_GameplayFrameUnchanged(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    {
        Engine::BuildScope scope(*rig.engine);
        BuildGameplay(*rig.engine);
    }
    rig.engine->Tick(1.0f / 60);
    TimeFrames(state, [&] {
        rig.renderer->Render(*rig.engine);
        rig.renderer->Present();
    });
    state.counters["drawn"] = rig.renderer->GetStats().framesDrawn;
}

// The draw list alone, to split the cost above into building and drawing.
void BM_GameplayDrawList(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    {
        Engine::BuildScope scope(*rig.engine);
        BuildGameplay(*rig.engine);
    }
    rig.engine->Tick(1.0f / 60);
    DrawList list;
    TimeFrames(state, [&] {
        list.Clear();
        BuildDrawList(*rig.engine, list);
        benchmark::DoNotOptimize(list.commands.data());
    });
}

// A drawn menu frame's background: the felt picture stretched 200 px past every edge (as the
// menu lays it out) under a see-through tint over the whole screen.
void BM_MenuBackgroundFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h);
    DrawList list;
    DrawCommand felt;
    felt.picture = "Images/backgrounds/felt";
    felt.dst = {-200, -200, static_cast<float>(w + 400), static_cast<float>(h + 400)};
    list.commands.push_back(felt);
    DrawCommand tint;
    tint.kind = DrawCommand::Kind::Panel;
    tint.dst = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    tint.color = Color{0.23f, 0.18f, 0.36f, 0.62f};
    list.commands.push_back(tint);
    rig.renderer->Draw(list);  // decodes the picture once
    rig.renderer->Present();
    TimeFrames(state, [&] {
        rig.renderer->Draw(list);
        rig.renderer->Present();
    });
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({540, 960})->Args({1080, 1920})->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_EmptyFrame)->Apply(Sizes);
BENCHMARK(BM_GameplayFrame)->Apply(Sizes);
BENCHMARK(BM_GameplayFrameUnchanged)->Apply(Sizes);
BENCHMARK(BM_GameplayDrawList)->Apply(Sizes);
BENCHMARK(BM_MenuBackgroundFrame)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetPrintLevel(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
