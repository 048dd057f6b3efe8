#pragma once
// Localised texts: the chosen language, its one loaded language file, and lookups by key with
// numbered placeholders ("[1]", "[2]", ...) filled in by the caller.
//
// A language file is the packaged text resource "Language_" + code, one XML document; the text
// for a key is the inner text of the first element of that name, at any depth. The language is
// chosen once (stored under "language"): the system language when the kit settings offer it,
// else the first offered language. Lookups never fail the caller: a missing key or file gives the
// key itself and one info line "Language.getText Text Error : <key> - <error>".
//
// Static state shared by all callers, forgotten (listeners too) when the engine ends; main thread
// only.
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace com::tarnwick::plinth::util {

// Raised after the language has been switched, with the new language code.
using LanguageChanged = engine::Event<const std::string&>;

class Language {
public:
    static constexpr const char* LANGUAGE_PREFS = "language";  // preference key of the choice
    // Bounds on what is read from outside: a text longer than any screen can show (the longest
    // packaged one is under 200 bytes) is cut here, with one warning naming its key; a stored
    // language name longer than any language code is not a language.
    static constexpr std::size_t MAX_TEXT_BYTES = 1024;
    static constexpr std::size_t MAX_LANGUAGE_CODE_BYTES = 35;

    static inline std::string LANGUAGE;  // the chosen language's code, "" before the first lookup
    static inline LanguageChanged languageChanged;

    // The text for key text in the current language with "[i+1]" replaced by values[i], in
    // order. "" for an empty key; the key itself when the text is empty, the key is missing or
    // the file cannot be loaded (the last two logged).
    static std::string getText(const std::string& text, const std::vector<std::string>& values = {});
    // Switches to lang if the kit settings offer it (else does nothing), stores it, refreshes
    // every active LanguageController and raises languageChanged.
    static void SetLanguage(const std::string& lang);
    // Makes sure a language is chosen and stored. A stored language the settings do not offer
    // (another version's, or damage) is left in the store and the default is used, with one
    // warning; an overlong stored name is replaced by the default.
    static void SelectLanguage();
    // Makes sure the current language's file is loaded. Throws when it is missing or malformed;
    // the next call tries again.
    static void createXML();
    // "tr" when the device's language is Turkish, "en" for every other.
    static std::string GetSystemLanguage();
    // A language's name in that language ("English", "Türkçe"), as a language picker shows it;
    // the code itself for a language without a known name.
    static std::string NativeName(const std::string& code);

    // Replaces every "[i+1]" in text by values[i], for i from 0 up, so a value that holds a later
    // placeholder has it filled too.
    static std::string FillPlaceholders(std::string text, const std::vector<std::string>& values);

    // text cut to at most maxBytes without splitting a UTF-8 character.
    static std::string_view CutText(std::string_view text, std::size_t maxBytes);

private:
    static std::vector<std::string> OfferedLanguages();
    // The engine that ends next forgets the choice, the loaded file and the listeners.
    static void ForgetWithEngine();
    static void CutOverlongTexts();                                 // in the loaded doc
    static void Report(const std::string& key, std::size_t bytes);  // one warning per key
    static void Say(const std::string& key, std::size_t bytes);     // the warning of one key

    static inline std::unique_ptr<pugi::xml_document> doc;
    static inline std::optional<std::string> lang;  // whose file is in doc; nullopt when none loaded
    static inline std::set<std::string> cutKeys;     // keys whose overlong text was reported
    static inline std::string refusedStored;         // a stored language reported as not offered
};

}  // namespace com::tarnwick::plinth::util
