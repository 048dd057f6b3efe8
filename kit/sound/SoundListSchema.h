#pragma once
// The sound list "sound/SoundList": the one description of its groups and the rules a sound list
// keeps. The reader (SoundList) reads each group by its entry in Groups(), and the data checker
// checks the presence and rules listed here, so a new group is an entry in Groups() plus its two
// members (SoundList::Paths and SoundList) and its use.
//
// The root is <SoundList>; each group element lists <clip> elements, each an audio resource path.
// A group that is Optional may be left out (it stays empty); one that is Required must be in the
// list. The rule: every clip a group names is a sound WAV or OGG Vorbis file.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "kit/sound/SoundList.h"

namespace com::tarnwick::plinth::sound {

class SoundListSchema {
public:
    static constexpr const char* ROOT = "SoundList";
    static constexpr const char* CLIP = "clip";
    static constexpr const char* SFX = "sfx";
    static constexpr const char* MUSICS = "musics";

    enum class Presence { Optional, Required };
    struct Group {
        const char* name;
        std::vector<std::string> SoundList::Paths::*paths;                  // its clips' paths
        std::vector<std::shared_ptr<engine::AudioClip>> SoundList::*clips;  // its clips, once read
        bool music;  // tracks: streamed from their files; effects are decoded once
        Presence presence = Presence::Optional;
    };
    // Every group, in the order the shipped list gives them.
    static const std::vector<Group>& Groups();

    // Reads the paths a list names (the form SoundList describes), collecting warnings instead of
    // logging them (the caller may be off the main thread). present, when given, receives the
    // names of the groups the list has. Throws std::runtime_error (saying what and where) when
    // the text is not well-formed or the root is not <SoundList>.
    static SoundList::Paths ReadPaths(const std::string& text, const std::string& path,
                                      std::vector<engine::LogEntry>& problems, std::set<std::string>* present = nullptr);

    struct Problem {
        std::optional<std::string> file;  // the clip's file when the fault is there, not in the list
        std::string item;                 // "file", a group's name, or "clip '<path>'"
        std::string what;
    };
    // The problems of a list's text: "file" with the reader's error when it does not parse, else
    // each Required group it leaves out ("is missing"), then each clip that cannot be played.
    // The reader's warnings are logged. paths, when given, receives what a list that parses names
    // (for the caller's own rules).
    static std::vector<Problem> Check(const std::string& text, const std::string& path,
                                      const engine::Resources& resources,
                                      std::optional<SoundList::Paths>* paths = nullptr);
};

}  // namespace com::tarnwick::plinth::sound
