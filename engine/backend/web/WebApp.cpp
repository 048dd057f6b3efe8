#include "engine/backend/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL_events.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/OffThread.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/backend/web/WebHaptics.h"

namespace {

// Presses of the page's back (the browser's back gesture) since the last frame.
int queuedBacks = 0;
// The page's WebGL context was lost and the frame that pauses the game has not yet run.
bool lossToPause = false;

}  // namespace

extern "C" {
// Called by pre.js when the browser goes back in history.
EMSCRIPTEN_KEEPALIVE void varrow_web_back() { ++queuedBacks; }
// Called by the page when the browser took the canvas's WebGL context away: nothing can be drawn
// until the page is loaded again, so the game pauses as in the background (which saves a game in
// play) and the page reloads once the store is kept.
EMSCRIPTEN_KEEPALIVE void varrow_web_context_lost() {
    SDL_Event event{};
    event.type = SDL_APP_DIDENTERBACKGROUND;
    SDL_PushEvent(&event);
    lossToPause = true;
}
}

namespace engine {

WebApp::WebApp(SdlAppOptions options) : SdlApp([&] {
    // Decided before anything starts background work: a page without shared memory has no threads.
    OffThread::SetThreaded(false);
    // The resources are the page's packed data, which nothing writes to.
    Resources::SetFoldersFixed(true);
    options.soundAfterFirstFrame = true;
    // The page's CSS sizes the canvas (the viewport's height, portrait): the window opens at that
    // size, so SDL neither cuts a desktop-sized window down to the viewport nor says it did.
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w >= 1 && h >= 1) {
        options.platform.width = static_cast<int>(w + 0.5);
        options.platform.height = static_cast<int>(h + 0.5);
    }
    return std::move(options);
}()) {
    UseHaptics(std::make_unique<WebHaptics>());
}

void WebApp::Configure(EngineConfig& config) {
    SdlApp::Configure(config);
    // store.js names the folder it mounted before main ran.
    if (const char* dir = std::getenv("VARROW_STORE_DIR"); dir && *dir) config.persistentDataPath = std::string(dir) + "/";
}

bool WebApp::StoreKept() { return EM_ASM_INT({ return Module.varrowStore.kept ? 1 : 0; }) != 0; }

void WebApp::PressQueuedBack(Engine& engine) {
    for (; queuedBacks > 0; --queuedBacks) engine.input().PressBack();
}

int WebApp::Run(Engine& engine, const std::function<int(int)>& done) {
    // main returns this, and the page is told of it then (pre.js).
    if (!Begin(engine)) return done ? done(1) : 1;
    running = &engine;
    finish = done;
    if (SdlRenderer* renderer = Renderer()) renderer->Texts().SetHinted(false);
    EM_ASM({ Module.varrowRenderer = UTF8ToString($0); }, Platform().RendererName().c_str());
    // 0 frames a second: the browser's animation frames pace the loop. The last argument throws
    // the caller's stack out of the way without unwinding it, so what the caller owns stays alive.
    emscripten_set_main_loop_arg(&WebApp::Frame, this, 0, 1);
    return 0;
}

void WebApp::Frame(void* self) {
    auto& app = *static_cast<WebApp*>(self);
    Engine& engine = *app.running;
    // A write is on its way to IndexedDB: the game waits for it.
    if (EM_ASM_INT({ return Module.varrowStore.syncing ? 1 : 0; })) return;
    EM_ASM({ Module.varrowStore.frameStart(); });
    engine.SetPlatformKeepsStore(StoreKept());
    app.PressQueuedBack(engine);
    const double start = emscripten_get_now();
    const bool paused = lossToPause;
    const bool more = app.Step(engine, false);
    EM_ASM({ Module.varrowFrame($0); Module.varrowStore.syncIfChanged(); }, emscripten_get_now() - start);
    if (paused) {
        lossToPause = false;
        EM_ASM({ Module.varrowPausedForLoss = true; });
    }
    if (engine.ActiveScene() != app.scene) {
        app.scene = engine.ActiveScene();
        EM_ASM({ if (Module.varrowScene) Module.varrowScene(UTF8ToString($0)); }, app.scene.c_str());
    }
    if (more) return;
    emscripten_cancel_main_loop();
    int status = app.End(engine);
    if (app.finish) status = app.finish(status);
    EM_ASM({ Module.varrowExited($0); }, status);
}

}  // namespace engine
