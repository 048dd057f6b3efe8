#include "engine/Resources.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Background.h"
#include "engine/ClipFile.h"
#include "engine/Log.h"
#include "engine/PictureHeader.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
const std::array<const char*, 8> EXTENSIONS = {"", ".xml", ".json", ".txt", ".png", ".ogg", ".wav", ".ttf"};

std::optional<std::string> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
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
    return future.get();
}

void AsyncTextLoad::await_suspend(Task::Handle h) const {
    auto f = future;
    h.promise().ready = [f] { return !f.valid() || f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
}

Resources::Resources(std::vector<std::string> r) : roots(std::move(r)) {}

void Resources::AddRoot(std::string root) { roots.push_back(std::move(root)); }

std::optional<std::string> Resources::Resolve(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    // Resource paths never climb out of their root.
    const fs::path rel(path);
    if (rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    for (const auto& root : roots) {
        for (const char* ext : EXTENSIONS) {
            fs::path candidate = fs::path(root) / (path + ext);
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate.string();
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
    std::shared_future<std::optional<std::string>> f = Background::Run([file]() -> std::optional<std::string> {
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
    return ClipInfo{fs::path(*file).stem().string(), *file, read.length};
}

}  // namespace engine
