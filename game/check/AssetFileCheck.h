#pragma once
// Checks the picture and sound files the game would load, by decoding their headers: every
// "Images/**.png" and every "sound/**.wav" / ".ogg" under the asset roots, the first root that
// holds a path winning as it does in the game. A picture that is not a PNG, is damaged in its
// header or is larger than the renderer takes, and a sound that is not sound (engine/ClipFile.h:
// no channels, no sample rate, a chunk past the end of the file, a damaged OGG page) are each one
// problem, and so is a sound whose data is not the format its name says (WAV named .ogg). A clip
// the sound list names is otherwise left to the sound list's check (DataChecker), which names it
// with its clip, so a bad file is one problem, not two.
// Reads files only (no engine needed).
#include <string>
#include <vector>

namespace com::tarnwick::varrow::config {

class AssetFileCheck {
public:
    // One line per problem, "<path>: picture: <what>" or "<path>: sound: <what>"; empty when
    // every file is sound.
    static std::vector<std::string> Check(const std::vector<std::string>& assetRoots);
};

}  // namespace com::tarnwick::varrow::config
