#include "engine/backend/sdl/SdlApp.h"

#include <utility>

#include <SDL.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/backend/sdl/StopSignal.h"

namespace engine {
namespace {

constexpr float HEADLESS_DELTA = 1.0f / 60.0f;
// A longer real frame (a stall, a window drag) is cut to this so game time does not jump.
constexpr float MAX_DELTA = 0.1f;
constexpr Uint32 PAUSED_WAIT_MS = 100;

}  // namespace

SdlApp::SdlApp(SdlAppOptions o) : options(std::move(o)), platform(options.platform), pump(platform.Window()) {
    StopSignal::Install();
}

SdlApp::~SdlApp() {
    StopSignal::Uninstall();
    // Textures and mixer channels go before the renderer and SDL itself (the platform).
    renderer.reset();
    audio.reset();
    haptics.reset();
}

void SdlApp::UseHaptics(std::unique_ptr<Haptics> h) { haptics = std::move(h); }

void SdlApp::Configure(EngineConfig& config) {
    config.screenWidth = std::max(1, platform.DrawableWidth());
    config.screenHeight = std::max(1, platform.DrawableHeight());
    config.systemLanguage = SdlPlatform::SystemLanguage();
    if (config.persistentDataPath.empty()) config.persistentDataPath = SdlPlatform::PrefPath(dataFolderProblem);
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    config.canQuit = false;  // the system closes the app (the page, the phone's task list)
#else
    config.canQuit = true;
#endif
}

void SdlApp::Attach(Engine& engine) {
    if (!Ok()) return;
    SetScreenSize(engine);
    if (!renderer) renderer = std::make_unique<SdlRenderer>(platform.Renderer(), engine.resources());
    if (!audio)
        audio = std::make_unique<SdlAudio>(options.soundAfterFirstFrame ? SdlAudio::Start::Later : SdlAudio::Start::AtFirstSound);
    if (engine.Audio() != audio.get())
        engine.applicationPaused.Add([this](bool paused) { audio->SetAppPaused(paused); }, this);
    engine.SetRenderer(renderer.get());
    engine.SetAudio(audio.get());
    engine.SetClipboard(&clipboard);
    if (!haptics) haptics = std::make_unique<SdlHaptics>();
    engine.SetHaptics(haptics.get());
}

void SdlApp::SetScreenSize(Engine& engine) {
    engine.SetScreenSize(platform.DrawableWidth(), platform.DrawableHeight());
    // Pixels per window point: 2 or 3 on high-density screens (a page's devicePixelRatio).
    int w = 0, h = 0;
    if (platform.Window()) SDL_GetWindowSize(platform.Window(), &w, &h);
    engine.input().SetPixelsPerPoint(w > 0 ? float(platform.DrawableWidth()) / float(w) : 1.0f);
}

bool SdlApp::TakeScreenshot(const std::string& file) {
    std::string target = file;
    if (target.empty()) target = "varrow-screenshot-" + std::to_string(++shotsTaken) + ".png";
    const bool ok = renderer->Screenshot(target);
    if (ok) Log::Info("screenshot written to " + target);
    else ++shotsFailed;
    return ok;
}

void SdlApp::Pace(Engine& engine, uint64_t& nextFrame) {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const int fps = engine.time.targetFrameRate > 0 ? engine.time.targetFrameRate : 60;
    const uint64_t period = freq / static_cast<uint64_t>(fps);
    const uint64_t now = SDL_GetPerformanceCounter();
    nextFrame += period;
    if (nextFrame + period < now) nextFrame = now;  // far behind: start afresh, don't race to catch up
    if (nextFrame > now) {
        const uint64_t ms = (nextFrame - now) * 1000 / freq;
        if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    }
}

int SdlApp::Run(Engine& engine, const std::function<int(int)>& finish) {
    if (!Begin(engine)) return finish ? finish(1) : 1;
    while (Step(engine, true))
        if (!platform.Headless()) Pace(engine, loop.nextFrame);
    const int status = End(engine);
    return finish ? finish(status) : status;
}

bool SdlApp::Begin(Engine& engine) {
    if (!Ok()) return false;
    if (engine.Renderer() != renderer.get() || !renderer) Attach(engine);
    loop = {};
    loop.shotAtEnd = !options.screenshot.empty();
    loop.last = loop.nextFrame = SDL_GetPerformanceCounter();
    return true;
}

bool SdlApp::Step(Engine& engine, bool mayWait, bool present) {
    if ((stoppedBy = StopSignal::Received()) != 0) return false;
    // The frame before this one is on screen by now (a page shows it when its callback returns).
    if (framesRun > 0 && audio) audio->Open();
    const bool headless = platform.Headless();
    SdlEventPump::Result events = pump.Poll(engine);
    if (requestedSize) {
        if (platform.Resize(requestedSize->first, requestedSize->second)) events.resized = events.redraw = true;
        requestedSize.reset();
    }
    if (events.resized) SetScreenSize(engine);
    if (events.redraw) renderer->Invalidate();
    if (events.quit || engine.QuitRequested()) return false;

    if (!headless && (engine.Paused() || pump.Hidden())) {
        // Nothing moves while paused: wait for the event that ends it (a frame still runs now
        // and then with no game time, so an exposed window gets redrawn).
        if (mayWait) SDL_WaitEventTimeout(nullptr, PAUSED_WAIT_MS);
        loop.last = loop.nextFrame = SDL_GetPerformanceCounter();
    }

    float dt = HEADLESS_DELTA;
    if (!headless) {
        const uint64_t now = SDL_GetPerformanceCounter();
        dt = std::min(MAX_DELTA, static_cast<float>(now - loop.last) / static_cast<float>(SDL_GetPerformanceFrequency()));
        loop.last = now;
    }
    // A frame whose screen size just changed lays out anew and passes no game time: the clock
    // never runs behind a frame drawn for the old size (a window being dragged to a new shape
    // sends such frames one after another).
    if (events.resized) dt = 0;
    engine.SetRenderer(pump.Hidden() ? nullptr : renderer.get());
    engine.Tick(dt);
    ++framesRun;

    const bool lastFrame = options.frames > 0 && framesRun >= options.frames;
    if (events.screenshot && !TakeScreenshot(options.screenshot)) loop.status = 1;
    for (const std::string& shot : std::exchange(requestedShots, {}))
        if (!TakeScreenshot(shot)) loop.status = 1;
    if (lastFrame && loop.shotAtEnd) {
        if (!TakeScreenshot(options.screenshot)) loop.status = 1;
        loop.shotAtEnd = false;
    }
    if (present) renderer->Present();
    return !lastFrame;
}

int SdlApp::End(Engine& engine) {
    // Closed by the user: the last frame is the one on screen now.
    if (loop.shotAtEnd && stoppedBy == 0 && framesRun > 0 && !TakeScreenshot(options.screenshot)) loop.status = 1;
    loop.shotAtEnd = false;
    engine.SetRenderer(renderer.get());
    return loop.status;
}

}  // namespace engine
