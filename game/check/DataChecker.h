#pragma once
// Validates the packaged game data the way a level designer needs it, without running the game:
//  - "LevelData": every level parses, ids run 1, 2, ... without gaps, and each level keeps the
//    fields and rules of LevelSchema.
//  - "AchievementData": every row keeps the fields and rules of AchievementSchema.
//  - "Levels": item 1 with its lists and an integer "gameMode".
//  - Language files: the rules of LanguageSchema, with every key the game and kit form
//    (LanguageKeys::Required, two per achievement row) and no key of a row the table lacks.
//  - "Level" (experience): a list of finite thresholds, each above the one before.
//  - "Config/TarnUtilsSettings": the kit settings keep the fields and rules of
//    TarnUtilsSettingsSchema (they parse, offer a language, switch the touch controller on).
//  - "sound/SoundList": the list keeps the groups and rules of SoundListSchema (it parses, every
//    clip is a sound WAV or OGG Vorbis file, each damaged one named by its file), and it has a
//    music track for each game mode's position.
// A file that is missing or not well-formed is one problem, "<file>: file: <what>".
// Reads files only (no engine needed). It sits above the other game folders: it reads every
// table the game reads, so it includes them and none of them includes it. A new data file gets
// a Check<File>() of its own here.
#include <string>
#include <vector>

namespace com::tarnwick::varrow::config {

class DataChecker {
public:
    // The problems found under the asset roots (searched in order, as the game does), one line
    // each: "<file>: <item>: <problem>". Empty when the data is sound.
    static std::vector<std::string> Check(const std::vector<std::string>& assetRoots,
                                          const std::vector<std::string>& languages = {"en", "tr"});
};

}  // namespace com::tarnwick::varrow::config
