#pragma once
// The desktop/phone main loop over SDL: events -> engine frame -> draw -> present -> pacing.
//
// Pacing: in a window the loop sleeps until the next frame of engine.time.targetFrameRate is due
// (vsync, where the driver has it, paces as well), and while the app is paused or minimised it
// waits for events instead of running frames, so an idle window does not spin a core. Headless
// runs go as fast as they can with a fixed frame delta of 1/60 s, so they repeat exactly. A frame
// that follows a change of the window's size passes no game time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlClipboard.h"
#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderer.h"

namespace engine {

class Engine;
struct EngineConfig;
class Resources;
class SdlAudio;
class Haptics;

struct SdlAppOptions {
    SdlPlatformOptions platform;
    int frames = 0;          // frames to run; 0: until the window is closed or the engine quits
    std::string screenshot;  // PNG written after the last frame and on F12 ("" : F12 numbers them)
    // The sound device opens once the first frame is on screen, not before it (a browser page:
    // making it stalls the start, and the page keeps sound off until the first touch anyway).
    bool soundAfterFirstFrame = false;
};

class SdlApp {
public:
    explicit SdlApp(SdlAppOptions options);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // False when SDL could not start (one error line was logged).
    bool Ok() const { return platform.Ok(); }
    bool Headless() const { return platform.Headless(); }
    SdlPlatform& Platform() { return platform; }

    // Fills in what the platform knows: screen size in pixels, system language, per-user folder
    // (left "" when there is none, with the reason in DataFolderProblem()).
    void Configure(EngineConfig& config);
    const std::string& DataFolderProblem() const { return dataFolderProblem; }

    // Sets the engine's screen size and attaches the SDL renderer and audio to it (created on the
    // first call, over the engine's resources). Call before loading the first scene, so its
    // components find the backends. The engine must be destroyed before this SdlApp.
    void Attach(Engine& engine);

    // Runs frames (attaching first if needed) until the window is closed, the engine quits, the
    // frame limit is reached or a stop signal arrives (StoppedBy), then calls finish (when
    // given) with the exit status: 0, or 1 when a requested screenshot could not be written.
    // Returns what finish returned.
    int Run(Engine& engine, const std::function<int(int)>& finish = {});

    // The loop in parts, for a host that owns the loop itself (a browser's frame callback):
    // Begin once (false: nothing can run), Step once a frame until it returns false, then End for
    // the exit status. Step waits for events while paused only when mayWait. With present false
    // the frame is drawn but not shown until the caller calls Renderer()->Present() (a page holds
    // back a frame until what it wrote is kept).
    bool Begin(Engine& engine);
    bool Step(Engine& engine, bool mayWait, bool present = true);
    int End(Engine& engine);

    // Frames the next Run runs; 0: until quit.
    void SetFrameLimit(int frames) { options.frames = frames; }

    SdlRenderer* Renderer() { return renderer.get(); }
    SdlAudio* Audio() { return audio.get(); }
    int FramesRun() const { return framesRun; }
    // The signal (SIGTERM, SIGINT, SIGHUP) that ended the last Run, or 0.
    int StoppedBy() const { return stoppedBy; }
    // Screenshots that could not be written so far (each logged one line naming the file).
    int ScreenshotsFailed() const { return shotsFailed; }

    // Writes a PNG of the next frame once it has been drawn (the autoplayer's tour uses it).
    void RequestScreenshot(std::string file) { requestedShots.push_back(std::move(file)); }
    // Resizes the window or the offscreen target before the next frame (the tour's landscape
    // game); that frame lays out anew like any resize.
    void RequestResize(int width, int height) { requestedSize = {width, height}; }

protected:
    // The vibration backend Attach gives the engine; before the first Attach, a platform with
    // its own (the page's Vibration API) puts it in place of the controller's rumble.
    void UseHaptics(std::unique_ptr<Haptics> h);

private:
    // The engine's screen size in pixels and the input's pixels per point, from the window.
    void SetScreenSize(Engine& engine);
    bool TakeScreenshot(const std::string& file);
    std::vector<std::string> requestedShots;
    std::optional<std::pair<int, int>> requestedSize;
    void Pace(Engine& engine, uint64_t& nextFrame);

    SdlAppOptions options;
    SdlPlatform platform;
    SdlEventPump pump;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<SdlAudio> audio;
    SdlClipboard clipboard;  // SDL's, given to the engine at Attach
    std::unique_ptr<Haptics> haptics;
    int framesRun = 0;
    int shotsTaken = 0;
    int stoppedBy = 0;
    int shotsFailed = 0;
    std::string dataFolderProblem;
    struct LoopState {
        int status = 0;
        bool shotAtEnd = false;
        uint64_t last = 0;       // performance counter at the previous frame
        uint64_t nextFrame = 0;  // when the next frame is due (pacing)
    } loop;
};

}  // namespace engine
