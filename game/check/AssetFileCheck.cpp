#include "game/check/AssetFileCheck.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "engine/PictureHeader.h"
#include "engine/ClipFile.h"

namespace com::tarnwick::varrow::config {
namespace {

namespace fs = std::filesystem;

enum class Kind { Picture, Sound };

// Relative path -> the file the game would load for it, for the files under folder in every root.
void Collect(const std::vector<std::string>& roots, const std::string& folder,
             const std::vector<std::string>& extensions, Kind kind, std::map<std::string, std::pair<fs::path, Kind>>& out) {
    for (const std::string& root : roots) {
        std::error_code ec;
        const fs::path base = fs::path(root) / folder;
        if (!fs::is_directory(base, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string ext = it->path().extension().string();
            bool wanted = false;
            for (const std::string& e : extensions) wanted = wanted || ext == e;
            if (!wanted) continue;
            const std::string rel = fs::relative(it->path(), root, ec).generic_string();
            out.emplace(rel, std::make_pair(it->path(), kind));  // an earlier root keeps its file
        }
    }
}

}  // namespace

std::vector<std::string> AssetFileCheck::Check(const std::vector<std::string>& assetRoots) {
    std::map<std::string, std::pair<fs::path, Kind>> files;
    Collect(assetRoots, "Images", {".png"}, Kind::Picture, files);
    Collect(assetRoots, "sound", {".wav", ".ogg"}, Kind::Sound, files);
    std::vector<std::string> problems;
    for (const auto& [rel, file] : files) {
        std::string problem;
        if (file.second == Kind::Picture) {
            if (!engine::PictureHeader::Read(file.first.string(), problem)) problems.push_back(rel + ": picture: " + problem);
        } else {
            const engine::ClipFile clip = engine::ClipFile::Read(file.first.string());
            if (!clip.Ok())
                problems.push_back(rel + ": sound: " + clip.problem);
            else if (clip.truncated)
                problems.push_back(rel + ": sound: a chunk claims more bytes than the file holds (cut short or damaged)");
        }
    }
    return problems;
}

}  // namespace com::tarnwick::varrow::config
