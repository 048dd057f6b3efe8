#include "game/check/AssetFileCheck.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

#include "engine/ClipFile.h"
#include "engine/PictureHeader.h"
#include "engine/Resources.h"
#include "kit/sound/SoundList.h"
#include "kit/sound/SoundListSchema.h"

namespace com::tarnwick::varrow::config {
namespace {

namespace fs = std::filesystem;

// Set by the folder a file was collected from; it decides the header reader and the wording of the
// problem.
enum class Kind { Picture, Sound };

// Relative path -> the file the game would load for it, for the files under folder in every root.
void Collect(const std::vector<std::string>& roots, const std::string& folder,
             const std::vector<std::string>& extensions, Kind kind, std::map<std::string, std::pair<fs::path, Kind>>& out) {
    for (const std::string& root : roots) {
        std::error_code ec;
        const fs::path base = fs::path(root) / folder;
        // A root need not hold the folder; with the error code a failed lookup is passed over
        // instead of throwing.
        if (!fs::is_directory(base, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string ext = it->path().extension().string();
            bool wanted = false;
            for (const std::string& e : extensions) wanted = wanted || ext == e;
            if (!wanted) continue;
            // Taken from the root, not from base, so the folder name stays in the path and it can
            // be compared with the sound list's paths.
            const std::string rel = fs::relative(it->path(), root, ec).generic_string();
            out.emplace(rel, std::make_pair(it->path(), kind));  // an earlier root keeps its file
        }
    }
}

// The clip paths ("sound/Name", no extension) the sound list in the roots names; none when it is
// missing or unreadable (its own check says so).
std::set<std::string> ListedClips(const std::vector<std::string>& roots) {
    using com::tarnwick::plinth::sound::SoundList;
    std::set<std::string> listed;
    const auto text = engine::Resources(roots).TryLoadText(SoundList::RESOURCE_PATH);
    if (!text) return listed;
    // A runtime_error from ReadPaths comes before the first insert, so the set stays empty and
    // every sound file is then checked here.
    try {
        std::vector<engine::LogEntry> warnings;  // the sound list's check reports them
        const SoundList::Paths paths = com::tarnwick::plinth::sound::SoundListSchema::ReadPaths(*text, SoundList::RESOURCE_PATH, warnings);
        listed.insert(paths.sfx.begin(), paths.sfx.end());
        listed.insert(paths.musics.begin(), paths.musics.end());
    } catch (const std::runtime_error&) {
    }
    return listed;
}

// The sound format a file's name says ("wav", "ogg") and the one its first bytes hold ("" when
// neither: ClipFile names that).
std::string NamedFormat(const fs::path& file) { return file.extension() == ".ogg" ? "ogg" : "wav"; }
std::string HeldFormat(const fs::path& file) {
    char magic[4] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(magic, sizeof magic)) return "";
    if (std::memcmp(magic, "RIFF", 4) == 0) return "wav";
    if (std::memcmp(magic, "OggS", 4) == 0) return "ogg";
    return "";
}

}  // namespace

std::vector<std::string> AssetFileCheck::Check(const std::vector<std::string>& assetRoots) {
    std::map<std::string, std::pair<fs::path, Kind>> files;
    Collect(assetRoots, "Images", {".png"}, Kind::Picture, files);
    Collect(assetRoots, "sound", {".wav", ".ogg"}, Kind::Sound, files);
    const std::set<std::string> listed = ListedClips(assetRoots);
    std::vector<std::string> problems;
    for (const auto& [rel, file] : files) {
        if (file.second == Kind::Sound) {
            // A player that goes by the name (the music stream's) reads the wrong format.
            const std::string named = NamedFormat(file.first), held = HeldFormat(file.first);
            if (!held.empty() && held != named) {
                problems.push_back(rel + ": sound: " + held + " data in a file named ." + named);
                continue;
            }
        }
        if (file.second == Kind::Sound && listed.count(fs::path(rel).replace_extension().generic_string())) continue;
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
