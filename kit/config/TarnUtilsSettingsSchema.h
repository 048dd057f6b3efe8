#pragma once
// The kit settings file "Config/TarnUtilsSettings": the one description of its fields, their
// types and the rules a playable settings file keeps. The reader (Read, behind
// TarnUtilsSettings::Parse) reads each element by its entry in Fields(), and the data checker
// checks the presence and rules listed here, so a new field is an entry in Fields() plus its
// member in TarnUtilsSettings and its use.
//
// The root is <TarnUtilsSettings>, one element per field; <languages> lists <string> elements.
// A field that is Optional may be left out (its member keeps its initial value); one that is
// Required must be in the file. The rules: the file offers a language, and it switches the touch
// controller on (without it no tap reaches a game).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kit/config/TarnUtilsSettings.h"

namespace com::tarnwick::plinth::config {

class TarnUtilsSettingsSchema {
public:
    static constexpr const char* ROOT = "TarnUtilsSettings";
    static constexpr const char* LANGUAGES = "languages";
    static constexpr const char* LANGUAGE = "string";  // one entry of <languages>
    static constexpr const char* USE_TOUCH_CONTROLLER = "useTouchController";

    using S = TarnUtilsSettings;
    // The member a field fills, which is also its type: "true"/"false" (or "1"/"0"), text as
    // written, a finite decimal number, a list of texts.
    using Member = std::variant<bool S::*, std::string S::*, float S::*, std::vector<std::string> S::*>;
    enum class Presence { Optional, Required };
    struct Field {
        const char* name;
        Member member;
        Presence presence = Presence::Optional;
    };
    // Every field, in the order the shipped file lists them.
    static const std::vector<Field>& Fields();
    // The field of that element name; nullptr for one the schema does not know.
    static const Field* Find(std::string_view name);

    // Reads a settings text (the form TarnUtilsSettings::Parse describes); present, when given,
    // receives the name of each field the text sets.
    static std::shared_ptr<TarnUtilsSettings> Read(const std::string& text, const std::string& path,
                                                   std::set<std::string, std::less<>>* present = nullptr);

    struct Problem {
        std::string field;  // the field at fault, or "file"
        std::string what;
    };
    // The problems of a settings text: "file" with the reader's error when it does not parse, else
    // each Required field it leaves out ("is missing"), then each rule it breaks, in that order.
    static std::vector<Problem> Check(const std::string& text, const std::string& path);
};

}  // namespace com::tarnwick::plinth::config
