#pragma once
// The game in a browser page: the SDL backend's window, renderer, sound and events (SDL's
// emscripten drivers draw to the page's canvas), driven by the browser's animation-frame
// callback instead of a loop of our own, with the progress store kept in IndexedDB.
//
// - Run hands the loop to the browser and never returns to its caller: the caller's stack stays
//   as it is, so the engine it owns lives on. When the run ends (the engine quits), finish is
//   called with the status and the page is told (Module.varrowExited). A run that never starts
//   the loop returns its status to main, and the page is told when main returns (pre.js).
// - The store: the page's script (store.js) mounts the store's folder from IndexedDB before main
//   runs. After every frame in which a file there changed, the folder is written back to
//   IndexedDB and no further frame runs until that has finished, so nothing the game does next
//   can follow a write that is not yet kept. IndexedDB refused or full: the game plays on with
//   the store in memory; the page logs one warning and StoreKept() turns false.
// - The page has no threads: background work runs inline (engine::Background).
// - The browser's back gesture and the page's full-screen and sound unlocking are in pre.js;
//   back reaches the engine as the back key.
// - A lost WebGL context (phones' browsers take it away) pauses the game as in the background;
//   the page (boot.js) reloads once the store is kept and the context is back or the player taps.
// - For a quicker start: the sound device opens in the frame after the first one (the page
//   keeps sound off until the first touch anyway), the resource folders are listed once (the
//   packed data never changes), and texts are drawn unhinted.
#include <functional>
#include <string>

#include "engine/backend/sdl/SdlApp.h"

namespace engine {

class WebApp : public SdlApp {
public:
    explicit WebApp(SdlAppOptions options);

    // As SdlApp's, with the store's folder in the page's IndexedDB-backed file system.
    void Configure(EngineConfig& config);

    // Starts the frame callback; does not return (see above).
    int Run(Engine& engine, const std::function<int(int)>& finish = {});

    // False once IndexedDB refused the store or ran out of room: nothing is kept past this visit.
    static bool StoreKept();

private:
    static void Frame(void* self);
    void PressQueuedBack(Engine& engine);

    Engine* running = nullptr;
    std::function<int(int)> finish;
    std::string scene;  // the scene the page was last told of (Module.varrowScene)
};

}  // namespace engine
