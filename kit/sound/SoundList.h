#pragma once
// The packaged list of the game's sounds, resource "sound/SoundList": the effects (each asked for
// by its clip name, the file name without extension) and the music tracks, whose order matters
// (the game picks its tracks by position).
//
// The resource is XML (its groups are SoundListSchema's); each <clip> names an audio resource
// path:
//
//     <SoundList>
//       <sfx>
//         <clip>sound/Button_18_Pack2</clip>
//       </sfx>
//       <musics>
//         <clip>sound/Music_Menu</clip>
//       </musics>
//     </SoundList>
//
// Clips are WAV or OGG Vorbis files. Music tracks are streamed from their files as they play
// (AudioClip::stream); effects are decoded once. A clip that is missing or damaged keeps its name
// and place as silence (a clip without a file), with one error line naming the clip, its file and
// what is wrong; the rest of the list still loads. An element the reader does not know is
// ignored with a warning.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Task.h"

namespace com::tarnwick::plinth::sound {

class SoundList {
public:
    static constexpr const char* RESOURCE_PATH = "sound/SoundList";

    std::vector<std::shared_ptr<engine::AudioClip>> sfx;     // the effects, in list order
    std::vector<std::shared_ptr<engine::AudioClip>> musics;  // the music tracks, in list order

    // The resource paths a list names, before the clips are read.
    struct Paths {
        std::vector<std::string> sfx;
        std::vector<std::string> musics;
    };
    // Reads the XML form above. Throws std::runtime_error (saying what and where) when the text is
    // not well-formed or the root is not <SoundList>; path names the resource in warnings.
    static Paths ReadPaths(const std::string& text, const std::string& path);

    // The data-asset form (engine::Resources::LoadAsset): reads the clips at once, through the
    // current engine's resources.
    static std::shared_ptr<SoundList> Parse(const std::string& text, const std::string& path);

    // A background load: the file is read, parsed and its clips' files examined off the main
    // thread; awaiting it in a task resumes on the main thread, where the problems found are
    // logged. The result is nullptr when the list itself is missing or malformed (one error line
    // naming the resource).
    class Load {
    public:
        Load() = default;
        bool IsDone() const;
        // Blocks the calling thread until the background work has finished (for tests and tools
        // that must not spin frames while they wait).
        void Wait() const;

        // Always waits for a task step, even when the work has already finished: when the result is
        // taken in must not depend on how fast the background thread was.
        bool await_ready() const { return false; }
        void await_suspend(engine::Task::Handle h) const;
        std::shared_ptr<SoundList> await_resume() const;

    private:
        friend class SoundList;
        struct Outcome {
            std::shared_ptr<SoundList> list;
            std::vector<engine::LogEntry> problems;  // logged on the main thread, in order
        };
        explicit Load(std::shared_future<Outcome> f) : future(std::move(f)) {}
        std::shared_future<Outcome> future;
    };
    // Starts the load of path from the given resource roots (copied: the work does not depend on
    // the engine staying alive).
    static Load LoadAsync(const engine::Resources& resources, const std::string& path = RESOURCE_PATH);

private:
    static Load::Outcome Read(const engine::Resources& resources, const std::string& path);
};

}  // namespace com::tarnwick::plinth::sound
