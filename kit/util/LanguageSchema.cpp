/*
 * Names the language files and checks a set of them for gaps. Add examines one file alone and
 * records its keys; Finish compares the recorded key sets, so it is complete only after the last
 * Add. Both return their problems instead of throwing.
 */
#include "kit/util/LanguageSchema.h"

#include <algorithm>

#include "kit/util/XmlText.h"

namespace com::tarnwick::plinth::util {

std::string LanguageSchema::File(const std::string& code) { return FILE_PREFIX + code; }

const std::vector<std::string>& LanguageSchema::KitKeys() {
    static const std::vector<std::string> keys{THOUSAND_SHORT, MILLION_SHORT, BILLION_SHORT};
    return keys;
}

LanguageSchema::Check::Check(std::vector<std::string> required,
                             std::function<std::optional<std::string>(const std::string&)> keyRule)
    : required(std::move(required)), keyRule(std::move(keyRule)) {}

std::vector<LanguageSchema::Problem> LanguageSchema::Check::Add(const std::string& code, const std::string& file,
                                                                pugi::xml_node root) {
    std::vector<Problem> problems;
    files[code] = file;
    // Kept across calls, so a second Add for the same code would report its repeated keys as given
    // twice.
    std::set<std::string>& keys = keysByLanguage[code];
    std::map<std::string, std::string> texts;
    // Every element below the root, in document order; the first of a name gives the text.
    std::vector<pugi::xml_node> stack;
    // Children are pushed last to first, so the stack pops them first to last. With the same push
    // for nested elements this yields document order, which decides whose text counts for a
    // repeated key.
    for (pugi::xml_node c = root.last_child(); c; c = c.previous_sibling())
        if (c.type() == pugi::node_element) stack.push_back(c);
    while (!stack.empty()) {
        pugi::xml_node e = stack.back();
        stack.pop_back();
        const std::string key = e.name();
        if (!keys.insert(key).second)
            problems.push_back({file, key, "given twice (only the first is used)"});
        else
            texts[key] = XmlText::InnerText(e);
        for (pugi::xml_node c = e.last_child(); c; c = c.previous_sibling())
            if (c.type() == pugi::node_element) stack.push_back(c);
    }
    // Works from the first text of each key, so a later duplicate with a text does not make up for
    // an empty first one.
    for (const std::string& key : required) {
        const auto it = texts.find(key);
        if (it == texts.end())
            problems.push_back({file, key, "missing (the game asks for it)"});
        else if (it->second.empty())
            problems.push_back({file, key, "empty text (the key itself would be shown)"});
    }
    if (keyRule)
        for (const std::string& key : keys)
            if (auto what = keyRule(key)) problems.push_back({file, key, std::move(*what)});
    return problems;
}

std::vector<LanguageSchema::Problem> LanguageSchema::Check::Finish() const {
    std::vector<Problem> problems;
    for (const auto& [code, keys] : keysByLanguage) {
        for (const auto& [other, otherKeys] : keysByLanguage) {
            if (other == code) continue;
            // Required keys are skipped because Add has already reported them for each file
            // lacking them. If only "tr" has a key, the problem names the "en" file as lacking it.
            for (const std::string& key : keys)
                if (!otherKeys.count(key) && std::find(required.begin(), required.end(), key) == required.end())
                    problems.push_back({files.at(other), key, "missing (" + files.at(code) + " has it)"});
        }
    }
    return problems;
}

}  // namespace com::tarnwick::plinth::util
