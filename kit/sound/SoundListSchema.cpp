/*
 * Reads a sound list's text into clip paths and checks such a text for faults, both driven by the
 * table in Groups(). ReadPaths matches each element under the root to a table entry and has
 * ReadClips append that group's paths, while unknown or empty elements become warnings in the
 * caller's vector. Check runs the same reader, then compares the groups found with the table and
 * tries to load each clip.
 */
#include "kit/sound/SoundListSchema.h"

#include <pugixml.hpp>

#include <stdexcept>

#include "kit/util/XmlText.h"

namespace com::tarnwick::plinth::sound {

namespace {

using Schema = SoundListSchema;

// Adds to out without clearing it, so a list with two sfx elements yields the clips of both, in
// document order.
void ReadClips(const pugi::xml_node& group, std::vector<std::string>& out, const std::string& path,
               std::vector<engine::LogEntry>& problems) {
    for (const pugi::xml_node& child : group.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != Schema::CLIP) {
            problems.push_back({engine::LogLevel::Warning, "Resource '" + path + "': unknown element <" +
                                                               child.name() + "> in <" + group.name() + "> ignored"});
            continue;
        }
        const std::string_view clip = util::XmlText::Trim(child.child_value());
        if (clip.empty()) {
            problems.push_back({engine::LogLevel::Warning, "Resource '" + path + "': an empty <" + Schema::CLIP +
                                                               "> in <" + group.name() + "> ignored"});
            continue;
        }
        // Stored as an owned string, because the document holding the text is destroyed when
        // ReadPaths returns.
        out.emplace_back(clip);
    }
}

}  // namespace

const std::vector<Schema::Group>& Schema::Groups() {
    static const std::vector<Group> groups{
        {SFX, &SoundList::Paths::sfx, &SoundList::sfx, false},
        {MUSICS, &SoundList::Paths::musics, &SoundList::musics, true},
    };
    return groups;
}

SoundList::Paths Schema::ReadPaths(const std::string& text, const std::string& path,
                                   std::vector<engine::LogEntry>& problems, std::set<std::string>* present) {
    // Owns the whole tree: root and the nodes below are only handles into it, so it must outlive
    // them.
    pugi::xml_document doc;
    const pugi::xml_node root = util::XmlText::ParseWithRoot(doc, text, ROOT);
    SoundList::Paths paths;
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string_view name = node.name();
        const Group* group = nullptr;
        for (const Group& g : Groups())
            if (name == g.name) group = &g;
        if (!group) {
            problems.push_back({engine::LogLevel::Warning,
                                "Resource '" + path + "': unknown element <" + std::string(name) + "> ignored"});
            continue;
        }
        ReadClips(node, paths.*(group->paths), path, problems);
        // Recorded even when the group names no clips, so an empty element still counts as
        // present.
        if (present) present->insert(group->name);
    }
    return paths;
}

std::vector<Schema::Problem> Schema::Check(const std::string& text, const std::string& path,
                                           const engine::Resources& resources, std::optional<SoundList::Paths>* paths) {
    std::vector<engine::LogEntry> warnings;
    std::set<std::string> present;
    SoundList::Paths read;
    try {
        read = ReadPaths(text, path, warnings, &present);
    } catch (const std::exception& e) {
        // Nothing else can be checked without a parsed list, and the caller's paths are left
        // untouched.
        return {{std::nullopt, "file", e.what()}};
    }
    for (const engine::LogEntry& w : warnings) engine::Log::Write(w.level, w.text);
    std::vector<Problem> problems;
    for (const Group& group : Groups())
        if (group.presence == Presence::Required && !present.count(group.name))
            problems.push_back({std::nullopt, group.name, "is missing"});
    for (const Group& group : Groups()) {
        for (const std::string& clip : read.*(group.paths)) {
            // A fresh reason for each clip, so one failure's text cannot carry over to the next.
            if (std::string why; !resources.LoadClip(clip, &why))
                problems.push_back({resources.Resolve(clip), "clip '" + clip + "'", why});
        }
    }
    // Moved out last, since the clip loop above still reads it.
    if (paths) *paths = std::move(read);
    return problems;
}

}  // namespace com::tarnwick::plinth::sound
