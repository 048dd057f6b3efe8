/*
 * Turns resource names, relative to a root and with or without an extension, into files and loads
 * them as text, picture details or clip details. Every load goes through Resolve(), which searches
 * the roots in the order they were added, by stat() or, once the folders are declared fixed, in
 * directory listings shared by the whole process. A missing resource comes back as an empty
 * optional, except that LoadText() throws. The asynchronous load resolves the name at once and
 * leaves only the reading to OffThread, its result being polled or awaited through AsyncTextLoad.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <dirent.h>
#include <sys/stat.h>

#include "engine/OffThread.h"
#include "engine/ClipFile.h"
#include "engine/Log.h"
#include "engine/PictureHeader.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// The order is the priority within one root: the name exactly as given comes first, and "ui/menu"
// finds menu.xml before menu.json.
const std::array<const char*, 8> EXTENSIONS = {"", ".xml", ".json", ".txt", ".png", ".ogg", ".wav", ".ttf"};

bool IsRegularFile(const std::string& file) {
    struct stat st {};
    // stat() follows symlinks, and the type test lets a folder "ui" be passed over in favour of
    // "ui.xml".
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Shared by all Resources objects. Relaxed order is enough, as the flag publishes no other data
// and Listing() has its own mutex.
std::atomic<bool> foldersFixed{false};

// The regular files in folder (empty when it is not one), listed once for the run.
const std::set<std::string>& Listing(const std::string& folder) {
    static std::mutex mutex;
    static std::map<std::string, std::set<std::string>> listings;
    const std::lock_guard lock(mutex);
    auto [it, added] = listings.try_emplace(folder);
    // The reference may be used after the lock is released: map nodes do not move, and a set is
    // filled under the lock once and not changed again. A folder that cannot be opened is
    // remembered as empty.
    if (!added) return it->second;
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // Some file systems do not report a type, and a link's target may be a folder. folder
            // is empty or ends in '/', so adding name gives a usable path.
            const bool maybe = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;  // stat() says
            if (entry->d_type == DT_REG || (maybe && IsRegularFile(folder + name))) it->second.insert(name);
        }
        ::closedir(dir);
    }
    return it->second;
}

std::optional<std::string> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file gives an empty string, not nullopt, so it stays distinct from one that cannot
    // be opened.
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

void LogResourceError(const std::string& path, const std::string& what) {
    Log::Error("Resource '" + path + "': " + what);
}

bool AsyncTextLoad::IsDone() const {
    return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<std::string> AsyncTextLoad::Result() const {
    if (!future.valid()) return std::nullopt;
    // Blocks until the read has finished. A shared future can be read repeatedly, so each call
    // returns its own copy.
    return future.get();
}

void AsyncTextLoad::await_suspend(Task::Handle h) const {
    // The predicate keeps its own copy of the future and does not depend on this object's life. An
    // invalid future counts as ready, as waiting on one is undefined; Result() then gives nullopt.
    auto f = future;
    h.promise().ready = [f] { return !f.valid() || f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
}

Resources::Resources(std::vector<std::string> r) : roots(std::move(r)) {}

void Resources::AddRoot(std::string root) { roots.push_back(std::move(root)); }

// Turning this off goes back to stat(), but listings already made are kept and used again if it is
// turned back on.
void Resources::SetFoldersFixed(bool fixed) { foldersFixed.store(fixed, std::memory_order_relaxed); }

std::optional<std::string> Resources::Resolve(const std::string& path) const {
    if (path.empty() || path.front() == '/') return std::nullopt;
    // Resource paths never climb out of their root.
    for (size_t at = 0; at <= path.size();) {
        // Compares whole segments: "a/../b" is refused at its second one, while "a..b" passes. For
        // the last segment find() gives npos, which min() cuts to the path's length, and the loop
        // then ends.
        const size_t end = std::min(path.find('/', at), path.size());
        if (path.compare(at, end - at, "..") == 0) return std::nullopt;
        at = end + 1;
    }
    // A start resolves a few hundred names, up to 16 candidates each: plain strings and one stat()
    // a candidate (std::filesystem's paths cost several times the look-up itself), or none at all
    // where the folders are fixed.
    const size_t slash = path.rfind('/');
    // The slash stays with the folder: "ui/menu" splits into "ui/" and "menu", and a bare name
    // gets an empty folder.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Roots outrank extensions: menu.json in the first root wins over menu.xml in the second.
    for (const auto& root : roots) {
        // An empty root stays empty and means the working directory; adding a slash would make it
        // the file system's root.
        const std::string prefix = root.empty() || root.back() == '/' ? root : root + '/';
        if (foldersFixed.load(std::memory_order_relaxed)) {
            const std::set<std::string>& files = Listing(prefix + folder);
            for (const char* ext : EXTENSIONS)
                if (files.contains(name + ext)) return prefix + path + ext;
            continue;
        }
        for (const char* ext : EXTENSIONS) {
            std::string candidate = prefix + path + ext;
            if (IsRegularFile(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::TryLoadText(const std::string& path) const {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::string Resources::LoadText(const std::string& path) const {
    auto text = TryLoadText(path);
    if (!text) throw ResourceError("resource not found: '" + path + "'");
    return *text;
}

AsyncTextLoad Resources::LoadTextAsync(const std::string& path) const {
    auto file = Resolve(path);
    // The lambda captures only the resolved name, not this, so the roots may change or the object
    // go away while the read runs.
    std::shared_future<std::optional<std::string>> f = OffThread::Run([file]() -> std::optional<std::string> {
        if (!file) return std::nullopt;
        return ReadFile(*file);
    });
    return AsyncTextLoad(f);
}

std::optional<PictureInfo> Resources::LoadPicture(const std::string& path) const {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    // The renderer says why when it comes to draw it; here it is only not a usable picture.
    std::string problem;
    // Width and height come from the header alone, so success does not promise that the picture's
    // data can be decoded.
    const auto header = PictureHeader::Read(*file, problem);
    if (!header) return std::nullopt;
    return PictureInfo{*file, header->width, header->height};
}

std::optional<ClipInfo> Resources::LoadClip(const std::string& path, std::string* problem) const {
    auto file = Resolve(path);
    if (!file) {
        if (problem) *problem = "missing";
        return std::nullopt;
    }
    const ClipFile read = ClipFile::Read(*file);
    if (!read.Ok()) {
        if (problem) *problem = read.problem;
        return std::nullopt;
    }
    // The clip's name drops folder and extension: "sfx/hit.ogg" becomes "hit", so clips in
    // different folders can share one.
    return ClipInfo{fs::path(*file).stem().string(), *file, read.length};
}

}  // namespace engine
