#pragma once
// Packaged resources by path under the asset roots ("Config/TarnUtilsSettings",
// "Images/objects/apple"). A path may omit its extension; the first matching file wins.
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Task.h"

namespace engine {

class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PictureInfo {
    std::string file;  // resolved file path
    int width = 0;     // pixels
    int height = 0;
};

struct ClipInfo {
    std::string name;  // the clip name (file name without extension)
    std::string file;
    float length = 0;  // seconds
};

// A background read of a text resource; resumes the awaiting task on the main thread.
class AsyncTextLoad {
public:
    AsyncTextLoad() = default;
    explicit AsyncTextLoad(std::shared_future<std::optional<std::string>> f) : future(std::move(f)) {}
    bool IsDone() const;
    // The text, or nullopt when the resource is missing. Waits if not done yet.
    std::optional<std::string> Result() const;

    // co_await load;  resumes once the read has finished.
    // Always waits for a task step, even when the work has already finished: when the result is
    // taken in must not depend on how fast the background thread was.
    bool await_ready() const { return false; }
    void await_suspend(Task::Handle h) const;
    std::optional<std::string> await_resume() const { return Result(); }

private:
    std::shared_future<std::optional<std::string>> future;
};

class Resources {
public:
    explicit Resources(std::vector<std::string> roots);

    const std::vector<std::string>& Roots() const { return roots; }
    void AddRoot(std::string root);

    // The file a resource path names, or nullopt.
    std::optional<std::string> Resolve(const std::string& path) const;

    // Called once by a backend whose resource folders cannot change while it runs (a browser
    // page's packed data): each folder is then listed once and names are looked up in the
    // listing, not on disk, where every miss costs a failed stat() (in a page a thrown error).
    static void SetFoldersFixed(bool fixed);
    bool Exists(const std::string& path) const { return Resolve(path).has_value(); }

    // The text of a resource, or nullopt when it is missing.
    std::optional<std::string> TryLoadText(const std::string& path) const;
    // The text of a resource; throws ResourceError naming the path when it is missing.
    std::string LoadText(const std::string& path) const;
    AsyncTextLoad LoadTextAsync(const std::string& path) const;

    // Picture and clip metadata (the backend decodes the pixels and samples). nullopt when the
    // file is missing or not a PNG / a sound WAV or OGG Vorbis file (engine/ClipFile.h), or is a
    // picture the renderer refuses (engine/PictureHeader.h); problem, when given, then says why in
    // a few words ("missing", "cut short", ...).
    std::optional<PictureInfo> LoadPicture(const std::string& path) const;
    std::optional<ClipInfo> LoadClip(const std::string& path, std::string* problem = nullptr) const;

    // A data asset: T provides `static std::shared_ptr<T> Parse(const std::string& text,
    // const std::string& path)` (throwing on bad content). Cached by path; nullptr when the
    // resource is missing or does not parse (one error line names the path).
    template <typename T>
    std::shared_ptr<T> LoadAsset(const std::string& path);
    void ClearCache() { assets.clear(); }

private:
    std::vector<std::string> roots;
    std::map<std::string, std::shared_ptr<void>> assets;
};

void LogResourceError(const std::string& path, const std::string& what);

template <typename T>
std::shared_ptr<T> Resources::LoadAsset(const std::string& path) {
    if (auto it = assets.find(path); it != assets.end()) return std::static_pointer_cast<T>(it->second);
    auto text = TryLoadText(path);
    if (!text) {
        LogResourceError(path, "not found");
        return nullptr;
    }
    std::shared_ptr<T> asset;
    try {
        asset = T::Parse(*text, path);
    } catch (const std::exception& e) {
        LogResourceError(path, e.what());
        return nullptr;
    }
    if (asset) assets[path] = asset;
    return asset;
}

}  // namespace engine
