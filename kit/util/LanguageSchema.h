#pragma once
// The language files "Language_<code>": the one description of their names, the keys the kit
// asks them for and the rules a set of language files keeps. The reader (Language) names its
// files and the kit its keys from here, and the data checker checks the rules here with the keys
// the game adds, so a new key is a constant here (or in the game's list) plus its use.
//
// A file is one XML document; every element below the root is a key, and the first element of a
// name in document order gives its text. The rules: no key is given twice, every key the code
// asks for has a text in every language, and every key of one language is in the others.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace com::tarnwick::plinth::util {

class LanguageSchema {
public:
    static constexpr const char* FILE_PREFIX = "Language_";
    // The resource path of a language's file.
    static std::string File(const std::string& code);

    // The keys the kit asks for: the number suffixes of Library::GetCurrencyFormatted.
    static constexpr const char* THOUSAND_SHORT = "thousandShort";
    static constexpr const char* MILLION_SHORT = "millionShort";
    static constexpr const char* BILLION_SHORT = "billionShort";
    static const std::vector<std::string>& KitKeys();

    struct Problem {
        std::string file;
        std::string key;
        std::string what;
    };

    // Checks one set of language files, one Add per language, then Finish.
    class Check {
    public:
        // required: the keys the code asks for (KitKeys() and the game's); keyRule: a problem with
        // a key a file has, beyond the rules above (nullopt when none).
        Check(std::vector<std::string> required, std::function<std::optional<std::string>(const std::string&)> keyRule);
        // The problems of one language's file (its root element): keys given twice, required keys
        // missing or without a text, then keyRule's, in key order.
        std::vector<Problem> Add(const std::string& code, const std::string& file, pugi::xml_node root);
        // The keys one language has and another lacks, by language code.
        std::vector<Problem> Finish() const;

    private:
        std::vector<std::string> required;
        std::function<std::optional<std::string>(const std::string&)> keyRule;
        std::map<std::string, std::set<std::string>> keysByLanguage;
        std::map<std::string, std::string> files;
    };
};

}  // namespace com::tarnwick::plinth::util
