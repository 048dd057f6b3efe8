#pragma once
// The saved game's record ("gameInPlay"): the one description of its fields, in the order the
// record lists them, read by SavedGame::Encode and SavedGame::Decode alike, so a new field is one
// line in Fields() (and a new FORMAT when old builds could not read it).
//
// Each field is a line "name value" and the lines are joined by ";". A field's read checks its
// value against its bounds; a field may rely on those read before it (gone on field, which on
// targets). Ids are written with every byte outside [A-Za-z0-9_.-] as %XX.
#include <string>
#include <vector>

namespace com::tarnwick::varrow::config {

struct SavedGame;

class SavedGameSchema {
public:
    static constexpr const char* FORMAT_FIELD = "varrow-game";

    struct Field {
        const char* name;
        // The value's text.
        std::string (*write)(const SavedGame& game);
        // Reads text into game; false when it is not a value of this field.
        bool (*read)(const std::string& text, SavedGame& game);
    };
    // Every field after the format line, in record order.
    static const std::vector<Field>& Fields();

    // An id as the record writes it, and back (false when text is not one).
    static std::string EscapeId(const std::string& id);
    static bool UnescapeId(const std::string& text, std::string& id);
    // The shortest text that reads back as the same float.
    static std::string FloatText(float value);
    // text cut at every sep; nothing for an empty text.
    static std::vector<std::string> Split(const std::string& text, char sep);
};

}  // namespace com::tarnwick::varrow::config
