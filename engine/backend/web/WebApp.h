#pragma once
// The game in a browser page: the SDL backend's window, renderer, sound and events (SDL's
// emscripten drivers draw to the page's canvas), driven by the browser's animation-frame
// callback instead of a loop of our own, with the progress store kept in IndexedDB.
//
// - Run hands the loop to the browser and never returns to its caller: the caller's stack stays
//   as it is, so the engine it owns lives on. When the run ends (the engine quits), finish is
//   called with the status and the page is told (Module.varrowExited). A run that never starts
//   the loop returns its status to main, and the page is told when main returns (pre.js).
// - The store: the page's script (pre.js) mounts the store's folder from IndexedDB before main
//   runs. After every frame in which a file there changed, the folder is written back to
//   IndexedDB; that frame is shown, and the next one runs, only once the write has answered, so
//   nothing on screen or in the game can follow a write that is not yet kept. IndexedDB refused,
//   full, or silent for a few seconds: the game plays on with nothing kept past this visit; the
//   page logs one warning and StoreKept() turns false. A hidden page saves at once (PauseNow).
// - A second tab reads the store but never writes it (StoreShared): the game is told that
//   another copy owns the store, so it never takes up that copy's game in play.
// - The store's log is folded into it and emptied after every frame that wrote, so a write to
//   IndexedDB copies about the store's size, however many games were played.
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

    // False once IndexedDB refused the store, ran out of room or did not answer: nothing is kept
    // past this visit.
    static bool StoreKept();
    // True in a tab that found the game open in another tab, which owns the store.
    static bool StoreShared();

    // The page's calls between frames: the page is being hidden or left (the game pauses, which
    // saves it), and a write to IndexedDB answered (the frame held back for it is shown).
    void PauseNow();
    void ShowHeldFrame();

private:
    static void Frame(void* self);
    void PressQueuedBack(Engine& engine);

    Engine* running = nullptr;
    std::function<int(int)> finish;
    std::string scene;  // the scene the page was last told of (Module.varrowScene)
    bool frameHeld = false;  // drawn, not yet shown: its writes are on their way to IndexedDB

};

}  // namespace engine
