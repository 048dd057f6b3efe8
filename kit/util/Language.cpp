/*
 * Turns text keys into display text from one XML document held in static state. A lookup runs from
 * getText through createXML to SelectLanguage, so the stored preference is read again each time
 * and decides which file must be in memory. LANGUAGE is the code wanted and lang the code whose
 * file was loaded; a difference between them is what triggers a reload. Overlong texts are cut
 * right after parsing, and cutKeys keeps their warnings from repeating. Errors derived from
 * std::exception end in getText, which hands back the key.
 */
#include "kit/util/Language.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/TypeName.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/ui/LanguageController.h"
#include "kit/util/KeyNotFoundError.h"
#include "kit/util/LanguageSchema.h"
#include "kit/util/XmlText.h"

namespace com::tarnwick::plinth::util {

// The file is loaded before the key is checked, so even an empty key can trigger a load, and a
// failed load is then logged for it. Once createXML returns, doc and lang are both set, which the
// dereferences below rely on.
std::string Language::getText(const std::string& text, const std::vector<std::string>& values) {
    try {
        createXML();
        if (text.empty()) return "";
        const pugi::xml_node element = XmlText::FindElement(*doc, text);
        if (!element) throw KeyNotFoundError("no element <" + text + "> in '" + LanguageSchema::File(*lang) + "'");
        std::string found = XmlText::InnerText(element);
        if (found.empty()) return text;
        if (found.size() > MAX_TEXT_BYTES) {  // several pieces of text, each within the bound
            Report(text, found.size());
            // CutText returns a view into found itself, so only its length is used and the string
            // is shortened in place. Placeholders are filled afterwards, so the finished text may
            // exceed the bound again.
            found.resize(CutText(found, MAX_TEXT_BYTES).size());
        }
        return FillPlaceholders(found, values);
    } catch (const std::exception& e) {
        // typeid on the reference gives the thrown object's own type, so the line tells a missing
        // key from a missing file.
        engine::Log::Info("Language.getText Text Error : " + text + " - " + engine::DottedTypeName(typeid(e)) + ": " +
                          e.what());
        return text;
    }
}

void Language::SetLanguage(const std::string& code) {
    bool offered = false;
    for (const std::string& l : OfferedLanguages())
        if (l == code) {
            offered = true;
            break;
        }
    if (!offered) return;
    ForgetWithEngine();
    LANGUAGE = code;
    engine::Engine& e = engine::Engine::Current();
    // Must come before the controllers are refreshed: SelectLanguage overwrites LANGUAGE from this
    // preference, so a lookup made earlier would fall back to the old language.
    e.prefs().SetString(LANGUAGE_PREFS, code);
    // The first of these lookups loads the new file.
    for (ui::LanguageController* controller : e.FindObjectsOfType<ui::LanguageController>()) controller->SetLanguage();
    // Raised last, so listeners run after the labels have been refreshed.
    if (languageChanged.HasListeners()) languageChanged.Invoke(code);
}

void Language::SelectLanguage() {
    engine::Engine& e = engine::Engine::Current();
    ForgetWithEngine();
    LANGUAGE = e.prefs().GetString(LANGUAGE_PREFS, "");
    const std::vector<std::string> offered = OfferedLanguages();
    bool store = LANGUAGE.empty();
    if (LANGUAGE.size() > MAX_LANGUAGE_CODE_BYTES) {
        // No language is called that: damage, replaced so it is not read again on every lookup.
        engine::Log::Warning(std::string("Language: the stored \"") + LANGUAGE_PREFS + "\" is " +
                             std::to_string(LANGUAGE.size()) + " bytes long, not a language; using the default");
        store = true;
    } else if (!LANGUAGE.empty()) {
        // With no languages offered there is nothing to check against, so a stored code is kept as
        // it is.
        if (std::find(offered.begin(), offered.end(), LANGUAGE) != offered.end() || offered.empty()) return;
        // A refused code stays in the preferences and comes back here on each lookup; remembering
        // it limits the warning to one until a different code is refused.
        if (refusedStored != LANGUAGE) {
            refusedStored = LANGUAGE;
            engine::Log::Warning(std::string("Language: the stored \"") + LANGUAGE_PREFS + "\" " + engine::Log::Quote(LANGUAGE) +
                                 " is not a language this game has; using the default");
        }
    }
    if (offered.empty())
        throw std::runtime_error(std::string("no language chosen and '") + config::TarnUtilsSettings::RESOURCE_PATH +
                                 "' offers none");
    // With "de" and "tr" offered, a system answer of "tr" picks "tr", while "en" is not in the
    // list and leaves "de".
    std::string choice = offered.front();
    const std::string system = GetSystemLanguage();
    for (const std::string& l : offered)
        if (l == system) choice = system;
    LANGUAGE = choice;
    // For a refused code store is still false, so the player's earlier choice takes effect again
    // if the settings come to offer it.
    if (store) e.prefs().SetString(LANGUAGE_PREFS, choice);
}

void Language::createXML() {
    SelectLanguage();
    // An empty lang compares unequal to any string, so a load that failed is not mistaken for a
    // finished one.
    if (doc && lang == LANGUAGE) return;
    // Until the new file has loaded, no file counts as loaded: a failed load is retried on the
    // next lookup, also after switching back to the language that was loaded before.
    doc = std::make_unique<pugi::xml_document>();
    lang.reset();
    const std::string file = LanguageSchema::File(LANGUAGE);
    const auto text = engine::Engine::Current().resources().TryLoadText(file);
    if (!text) {
        doc.reset();
        throw engine::ResourceError("resource not found: '" + file + "'");
    }
    try {
        XmlText::Parse(*doc, *text, file);
    } catch (...) {
        doc.reset();
        throw;
    }
    // Set only after parsing succeeded, and before the cutting, which dereferences lang for its
    // keys and warnings.
    lang = LANGUAGE;
    CutOverlongTexts();
}

std::string Language::GetSystemLanguage() {
    const std::string& system = engine::Engine::Current().SystemLanguage();
    // "tr-TR" and "tr_TR" both give "tr"; without a separator the whole string is kept.
    std::string code = system.substr(0, system.find_first_of("-_"));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code == "tr" ? "tr" : "en";
}

std::string Language::FillPlaceholders(std::string text, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string placeholder = "[" + std::to_string(i + 1) + "]";
        std::string out;
        std::size_t from = 0;
        // Each pass searches only the text it started with and steps over what it inserts, so a
        // value containing its own placeholder cannot loop. Later passes do see it: "[1]/[2]" with
        // values "[2]" and "7" becomes "[2]/[2]", then "7/7".
        for (std::size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size())
            out.append(text, from, at - from).append(values[i]);
        out.append(text, from, std::string::npos);
        text = std::move(out);
    }
    return text;
}

// SetLanguage and SelectLanguage call this before they write LANGUAGE, so the clean-up is
// registered before there is a choice to forget.
void Language::ForgetWithEngine() {
    engine::Engine::ResetAtEnd(&LANGUAGE, [] {
        LANGUAGE.clear();
        doc.reset();
        lang.reset();
        languageChanged.Clear();
        cutKeys.clear();
        refusedStored.clear();
    });
}

namespace {
// An element's name for a log line: <Name>, or quoted and escaped when it is not plain.
std::string ElementName(const std::string& key) {
    const bool plain = !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
    return plain ? "<" + key + ">" : "element " + engine::Log::Quote(key, 40);
}
}  // namespace

void Language::CutOverlongTexts() {
    // Cut once where the file is read, so no lookup copies or draws more than the bound. A file of
    // thousands of them is one line, not one a text.
    struct Cutter : pugi::xml_tree_walker {
        std::vector<std::pair<std::string, std::size_t>> cut;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() != pugi::node_pcdata && node.type() != pugi::node_cdata) return true;
            const std::string_view value = node.value();
            if (value.size() <= MAX_TEXT_BYTES) return true;
            // The set is shared with Report, so a key named here is not reported again by a
            // lookup, nor when the same language is reloaded. The size is noted before the cut
            // below.
            if (cutKeys.insert(*lang + "/" + node.parent().name()).second) cut.emplace_back(node.parent().name(), value.size());
            // The view points into the node's own value and has no terminator at the cut, so a
            // separate string is made before the node is overwritten.
            node.set_value(std::string(CutText(value, MAX_TEXT_BYTES)).c_str());
            return true;
        }
    } cutter;
    doc->traverse(cutter);
    if (cutter.cut.size() == 1) Say(cutter.cut.front().first, cutter.cut.front().second);
    // None cut, or the single one already reported above; the summary is for two or more.
    if (cutter.cut.size() <= 1) return;
    constexpr std::size_t NAMED = 3;
    std::string first;
    // With five texts cut, three are named and the line ends in "and 2 more".
    for (std::size_t i = 0; i < cutter.cut.size() && i < NAMED; ++i)
        first += (i ? ", " : "") + ElementName(cutter.cut[i].first) + " (" + std::to_string(cutter.cut[i].second) + " bytes)";
    engine::Log::Warning("Language: " + std::to_string(cutter.cut.size()) + " texts in '" + LanguageSchema::File(*lang) +
                         "' are longer than " + std::to_string(MAX_TEXT_BYTES) + " bytes, each cut to " +
                         std::to_string(MAX_TEXT_BYTES) + ": " + first +
                         (cutter.cut.size() > NAMED ? " and " + std::to_string(cutter.cut.size() - NAMED) + " more" : ""));
}

void Language::Report(const std::string& key, std::size_t bytes) {
    if (cutKeys.insert(*lang + "/" + key).second) Say(key, bytes);
}

// Does not check for repeats itself; callers add the key to cutKeys first.
void Language::Say(const std::string& key, std::size_t bytes) {
    engine::Log::Warning("Language: the text of " + ElementName(key) + " in '" + LanguageSchema::File(*lang) + "' is " +
                         std::to_string(bytes) + " bytes long; cut to " + std::to_string(MAX_TEXT_BYTES));
}

std::string_view Language::CutText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte left out, and exists because the text is longer than maxBytes.
    // For "aé" (61 C3 A9) and a limit of 2, text[2] is a continuation byte, so end drops to 1 and
    // "a" remains.
    std::size_t end = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the character that would be split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::vector<std::string> Language::OfferedLanguages() {
    const auto settings = config::TarnUtilsSettings::Instance();
    // Without the settings asset (its loader has logged why) the defaults of a new asset apply.
    return settings ? settings->languages : config::TarnUtilsSettings().languages;
}

std::string Language::NativeName(const std::string& code) {
    if (code == "en") return "English";
    if (code == "tr") return "T\u00fcrk\u00e7e";
    return code;
}

}  // namespace com::tarnwick::plinth::util
