/*
 * Turns a sound list's text into clips along two routes that share the schema's parser and
 * FromPaths. Parse does the work at once and logs before it returns; LoadAsync runs Read through
 * OffThread and brings the list and its problems back in an Outcome. The helpers below only
 * collect problems in a vector, since they may run off the main thread; on the background route
 * await_resume logs them.
 */
#include "kit/sound/SoundList.h"

#include <chrono>
#include <filesystem>

#include "engine/OffThread.h"
#include "engine/Engine.h"
#include "kit/sound/SoundListSchema.h"

namespace com::tarnwick::plinth::sound {
namespace {

// A clip that cannot be played keeps its place as silence: effects are asked for by name (a
// missing name would warn at every play) and tracks by position (the other modes keep theirs). A
// silent track lasts this long, so the music source does not restart it every frame.
constexpr float SILENT_TRACK_SECONDS = 30;

// Appends exactly one clip to out for each path, playable or silent, so a clip's position in the
// result matches its position in the list.
void ResolveClips(const std::vector<std::string>& clipPaths, std::vector<std::shared_ptr<engine::AudioClip>>& out,
                  bool music, const engine::Resources& resources, const std::string& path,
                  std::vector<engine::LogEntry>& problems) {
    for (const std::string& clipPath : clipPaths) {
        std::string problem;
        const auto info = resources.LoadClip(clipPath, &problem);
        if (!info) {
            const auto file = resources.Resolve(clipPath);
            problems.push_back({engine::LogLevel::Error, "Resource '" + path + "': clip '" + clipPath + "'" +
                                                             (file ? " (" + *file + ")" : "") + ": " + problem +
                                                             "; it plays as silence"});
            // Drops the folders: "sound/Button_18_Pack2" becomes "Button_18_Pack2", the name an
            // effect is looked up by.
            const std::string name = std::filesystem::path(clipPath).filename().string();
            out.push_back(std::make_shared<engine::AudioClip>(
                engine::AudioClip{name, "", music ? SILENT_TRACK_SECONDS : 0.0f, music}));
            continue;
        }
        auto clip = engine::AudioClip::FromInfo(*info);
        // Music plays from its file; effects are short and decoded once.
        clip->stream = music;
        out.push_back(std::move(clip));
    }
}

std::shared_ptr<SoundList> FromPaths(const SoundList::Paths& paths, const engine::Resources& resources,
                                     const std::string& path, std::vector<engine::LogEntry>& problems) {
    auto list = std::make_shared<SoundList>();
    // Each group holds two member pointers, one into Paths and one into SoundList, so this loop
    // fills every group without naming it.
    for (const SoundListSchema::Group& group : SoundListSchema::Groups())
        ResolveClips(paths.*(group.paths), (*list).*(group.clips), group.music, resources, path, problems);
    return list;
}

void LogAll(const std::vector<engine::LogEntry>& entries) {
    for (const engine::LogEntry& e : entries) engine::Log::Write(e.level, e.text);
}

}  // namespace

SoundList::Paths SoundList::ReadPaths(const std::string& text, const std::string& path) {
    std::vector<engine::LogEntry> problems;
    Paths paths = SoundListSchema::ReadPaths(text, path, problems);
    LogAll(problems);
    return paths;
}

// Needs a current engine. A parse error leaves here as an exception, whereas Read turns it into a
// problem entry.
std::shared_ptr<SoundList> SoundList::Parse(const std::string& text, const std::string& path) {
    std::vector<engine::LogEntry> problems;
    const Paths paths = SoundListSchema::ReadPaths(text, path, problems);
    auto list = FromPaths(paths, engine::Engine::Current().resources(), path, problems);
    LogAll(problems);
    return list;
}

SoundList::Load::Outcome SoundList::Read(const engine::Resources& resources, const std::string& path) {
    Load::Outcome outcome;
    const auto text = resources.TryLoadText(path);
    if (!text) {
        outcome.problems.push_back({engine::LogLevel::Error, "Resource '" + path + "': not found; no sound plays"});
        return outcome;
    }
    // The list is assigned only after FromPaths returns, so a throw leaves it null, while warnings
    // already collected stay in front of the error line.
    try {
        const Paths paths = SoundListSchema::ReadPaths(*text, path, outcome.problems);
        outcome.list = FromPaths(paths, resources, path, outcome.problems);
    } catch (const std::exception& e) {
        outcome.problems.push_back({engine::LogLevel::Error, "Resource '" + path + "': " + e.what() + "; no sound plays"});
    }
    return outcome;
}

SoundList::Load SoundList::LoadAsync(const engine::Resources& resources, const std::string& path) {
    // A copy of the roots: the background read never touches the engine's own store.
    return Load(engine::OffThread::Run([roots = engine::Resources(resources.Roots()), path] {
        return Read(roots, path);
    }));
}

// A default-constructed Load has no future and counts as done. The validity test must come first,
// because waiting on an invalid future is undefined; the zero timeout polls without blocking.
bool SoundList::Load::IsDone() const {
    return !future.valid() || future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void SoundList::Load::Wait() const {
    if (future.valid()) future.wait();
}

void SoundList::Load::await_suspend(engine::Task::Handle h) const {
    // The predicate keeps its own copy of the shared future, so it still works if this Load is
    // reassigned or destroyed while the task waits.
    auto f = future;
    h.promise().ready = [f] { return !f.valid() || f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
}

std::shared_ptr<SoundList> SoundList::Load::await_resume() const {
    if (!future.valid()) return nullptr;
    // A shared future can be read repeatedly, so awaiting the same Load again returns the same
    // list and logs its problems again.
    const Outcome& outcome = future.get();
    LogAll(outcome.problems);
    return outcome.list;
}

}  // namespace com::tarnwick::plinth::sound
