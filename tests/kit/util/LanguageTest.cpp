#include "kit/util/Language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "kit/config/TarnUtilsSettings.h"

namespace {

namespace fs = std::filesystem;
using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::util::Language;
using engine::Log;
using engine::LogLevel;

// Has to stay above the constants built from it, as they are initialised from top to bottom.
const std::string LANGUAGES = std::string(VARROW_TEST_DATA_DIR) + "/kit/language";
const std::string SHIPPED = VARROW_ASSETS_DIR;  // its settings offer "en" then "tr"
const std::string ENGLISH_ONLY = LANGUAGES + "/en-only";
const std::string ALL = LANGUAGES + "/all";  // offers en, tr, de, bad, nosuffix, xx (no file)
const std::string NONE = LANGUAGES + "/none";  // offers nothing

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        scratch = fs::temp_directory_path() / ("varrow-language-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        // Applies to the whole process, so TearDown switches it back.
        Log::SetQuiet(true);
    }
    void TearDown() override {
        engine.reset();
        Log::SetQuiet(false);
        fs::remove_all(scratch);
    }
    // A fresh run. The first root that has a file wins: the test language files come first,
    // then the root whose settings apply.
    void Start(const std::string& system, std::vector<std::string> roots, const std::string& stored = "") {
        // Assigning the new engine alone would build it while the old one still exists; the reset
        // makes sure there is one at a time.
        engine.reset();
        engine::EngineConfig config;
        config.assetRoots = std::move(roots);
        config.systemLanguage = system;
        engine = std::make_unique<engine::Engine>(config);
        // Written before any lookup, as if an earlier run had saved it. An empty argument means
        // that nothing is stored at all.
        if (!stored.empty()) engine->prefs().SetString(Language::LANGUAGE_PREFS, stored);
        log.Clear();
    }
    // The fallback text tells a missing entry from one that holds an empty string.
    std::string Stored() const { return engine->prefs().GetString(Language::LANGUAGE_PREFS, "<none>"); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read by the next one.
    void Write(const std::string& file, const std::string& text) { std::ofstream(scratch / file) << text; }

    fs::path scratch;
    std::unique_ptr<engine::Engine> engine;
    Log::Capture log;
};

TEST_F(LanguageTest, TheFirstLookupChoosesAndStoresTheLanguage) {
    struct Case {
        const char* system;
        std::string settingsRoot;
        const char* chosen;
    };
    // The system's "tr" is recognised in either case and with a region behind "-" or "_", but is
    // chosen only if the settings offer it: with ENGLISH_ONLY the same "tr" gives "en".
    const Case cases[] = {
        {"tr", SHIPPED, "tr"},     {"tr-TR", SHIPPED, "tr"}, {"TR_tr", SHIPPED, "tr"},
        {"tr", ENGLISH_ONLY, "en"}, {"de", SHIPPED, "en"},    {"en", SHIPPED, "en"},
        {"", SHIPPED, "en"},       {"de", ALL, "en"},  // German is offered, but only Turkish counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " with " + c.settingsRoot);
        Start(c.system, {LANGUAGES, c.settingsRoot});
        // Starting the engine chooses nothing. The language is still empty here, even though the
        // row before had set it, and the store is untouched.
        EXPECT_EQ(Language::LANGUAGE, "");
        EXPECT_EQ(Stored(), "<none>");
        // Called for its side effect: the first lookup makes the choice and saves it.
        Language::getText("LevelMode");
        EXPECT_EQ(Language::LANGUAGE, c.chosen);
        EXPECT_EQ(Stored(), c.chosen);
    }
}

TEST_F(LanguageTest, SystemLanguage) {
    // "trk" gives "en", so a code that merely begins with "tr" is not enough; the two letters must
    // be the whole language part.
    for (const auto& [system, code] : std::vector<std::pair<std::string, std::string>>{
             {"tr", "tr"}, {"tr-TR", "tr"}, {"Tr", "tr"}, {"en", "en"}, {"de", "en"}, {"", "en"}, {"trk", "en"}}) {
        Start(system, {LANGUAGES, SHIPPED});
        EXPECT_EQ(Language::GetSystemLanguage(), code) << system;
    }
}

TEST_F(LanguageTest, AStoredLanguageIsUsedAsItIs) {
    // System and stored language differ on purpose, which shows that the stored one wins.
    Start("en", {LANGUAGES, SHIPPED}, "tr");
    EXPECT_EQ(Language::getText("LevelMode"), "Bölüm Modu");
    EXPECT_EQ(Language::LANGUAGE, "tr");
    EXPECT_TRUE(log.Entries().empty());
}

// A stored language the settings do not offer (a newer version's German, damage) would show raw
// keys everywhere: the default is used for the run, said once, and the store keeps the choice.
TEST_F(LanguageTest, AStoredLanguageTheGameDoesNotHaveFallsBackToTheDefaultWithOneWarning) {
    for (const auto& [system, expected] : std::vector<std::pair<std::string, std::string>>{{"en", "Level Mode"}, {"tr", "Bölüm Modu"}}) {
        SCOPED_TRACE(system);
        Start(system, {LANGUAGES, SHIPPED}, "de");
        // Three lookups and a single warning: the replacement is remembered for the run and not
        // worked out again with a new warning.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Language::getText("LevelMode"), expected);
        EXPECT_EQ(Language::LANGUAGE, system);
        // The language in use and the stored one differ from here on, so a version that does offer
        // "de" would still find the player's choice.
        EXPECT_EQ(Stored(), "de");
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Entries()[0].text.find("'de'"), std::string::npos) << log.Entries()[0].text;
    }
}

// No language is called by a megabyte of text: it is replaced by the default, so it is not read
// again on every lookup.
TEST_F(LanguageTest, AnOverlongStoredLanguageIsReplacedByTheDefault) {
    Start("en", {LANGUAGES, SHIPPED}, std::string(1 << 20, 'e'));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Language::getText("LevelMode"), "Level Mode");
    // Unlike a short code that is not offered, the overlong value is overwritten in the store.
    EXPECT_EQ(Stored(), "en");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Entries()[0].text.find("\"language\""), std::string::npos) << log.Entries()[0].text;
}

// A text longer than any screen shows is cut at the limit, never inside a character, with one
// warning naming the key however often it is looked up.
TEST_F(LanguageTest, AnOverlongTextIsCutWithOneWarningNamingTheKey) {
    // The scratch folder comes first, so the file written below hides the shared Language_en.
    // Writing it after Start is early enough, because the file is read at the first lookup.
    Start("en", {scratch.string(), LANGUAGES, SHIPPED}, "en");
    // One single byte and then characters of two bytes in UTF-8, so whole characters end only at
    // odd lengths. With an even limit, say 10, the cut has to fall at 1 + 4 x 2 = 9 bytes, hence
    // the limit minus one below.
    std::string longText = "a";
    for (int i = 0; i < 100000; ++i) longText += "\u00e9";
    Write("Language_en.xml", "<t><Long>" + longText + "</Long><Short>fine</Short></t>");
    for (int i = 0; i < 3; ++i) {
        const std::string text = Language::getText("Long");
        EXPECT_EQ(text.size(), Language::MAX_TEXT_BYTES - 1);  // the next character would not fit whole
        EXPECT_EQ(text, longText.substr(0, Language::MAX_TEXT_BYTES - 1));
    }
    EXPECT_EQ(Language::getText("Short"), "fine");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Entries()[0].text.find("<Long>"), std::string::npos) << log.Entries()[0].text;
}

// A file of many overlong texts is one warning at start, with the count and the first keys, not
// one line a text.
TEST_F(LanguageTest, ManyOverlongTextsAreOneWarningWithTheCountAndTheFirstKeys) {
    Start("en", {scratch.string(), LANGUAGES, SHIPPED}, "en");
    std::string file = "<t>";
    for (int i = 0; i < 500; ++i) file += "<K" + std::to_string(i) + ">" + std::string(Language::MAX_TEXT_BYTES + 1, 'x') + "</K" + std::to_string(i) + ">";
    Write("Language_en.xml", file + "</t>");
    for (int i = 0; i < 500; i += 7) EXPECT_EQ(Language::getText("K" + std::to_string(i)).size(), Language::MAX_TEXT_BYTES);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text, "Language: 500 texts in 'Language_en' are longer than 1024 bytes, each cut to 1024: "
                                     "<K0> (1025 bytes), <K1> (1025 bytes), <K2> (1025 bytes) and 497 more");
}

// A stored language is outside text: a line break, a terminal escape or a direction override in
// it reaches the log escaped, inside its quotes, on the one line.
TEST_F(LanguageTest, AHostileStoredLanguageIsQuotedEscapedInItsWarning) {
    Start("en", {LANGUAGES, SHIPPED}, "x\n[error] Prefs: lost\x1b[2J\u202Egnp");
    EXPECT_EQ(Language::getText("LevelMode"), "Level Mode");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text,
              "Language: the stored \"language\" 'x\\n[error] Prefs: lost\\x1B[2J\\u202Egnp' is not a "
              "language this game has; using the default");
}

// A text made of pieces (plain text, a CDATA section, a child element's text), each within the
// limit, that together exceed it is cut at the limit too, with one warning naming the key.
TEST_F(LanguageTest, AnOverlongTextOfSeveralPiecesIsCutWithOneWarning) {
    Start("en", {scratch.string(), LANGUAGES, SHIPPED}, "en");
    const std::string a(700, 'a'), b(700, 'b'), c(700, 'c');
    Write("Language_en.xml", "<t><Pieces>" + a + "<![CDATA[" + b + "]]><i>" + c + "</i></Pieces></t>");
    for (int i = 0; i < 3; ++i) {
        const std::string text = Language::getText("Pieces");
        EXPECT_EQ(text.size(), Language::MAX_TEXT_BYTES);
        EXPECT_EQ(text, (a + b + c).substr(0, Language::MAX_TEXT_BYTES));
    }
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Entries()[0].text.find("<Pieces>"), std::string::npos) << log.Entries()[0].text;
}

TEST_F(LanguageTest, Lookups) {
    Start("en", {LANGUAGES, SHIPPED}, "en");
    struct Case {
        const char* key;
        std::vector<std::string> values;
        const char* text;
    };
    // Values are filled in one after the other, the first for [1], the second for [2], each over
    // the whole text so far. With "[1] of [2]" and the values "[2]", "10" the first step gives
    // "[2] of [2]" and the second "10 of 10". The other way round, a "[1]" brought in by the
    // second value stays, because its turn has passed.
    const Case cases[] = {
        {"LevelMode", {}, "Level Mode"},
        {"once", {"3"}, "You have 3 coins"},
        {"once", {}, "You have [1] coins"},                          // no values: placeholders stay
        {"plain", {"3", "4"}, "No placeholders here"},             // values without placeholders
        {"once", {"3", "surplus"}, "You have 3 coins"},            // surplus values are ignored
        {"two", {"4"}, "4 of [2]"},                                // too few values
        {"two", {"4", "10"}, "4 of 10"},
        {"two", {"[2]", "10"}, "10 of 10"},                        // filled in order: entry 0's [2] too
        {"two", {"10", "[1]"}, "10 of [1]"},                       // but not backwards
        {"twice", {"x"}, "x and x again"},
        {"once", {"[1]"}, "You have [1] coins"},                   // a value is not filled into itself
        {"once", {""}, "You have  coins"},
        {"ten", {"a", "", "", "", "", "", "", "", "", "j"}, "a-j"},  // [1] is not a prefix of [10]
        {"entities", {}, "Fish & Chips <3 \xC4\xB0"},
        {"rich", {}, "abc"},
        {"deep", {}, "Found at depth"},
        {"first", {}, "first in document order"},
    };
    for (const Case& c : cases) EXPECT_EQ(Language::getText(c.key, c.values), c.text) << c.key;
    // The root is an element like any other: its key gives all the file's text.
    EXPECT_EQ(Language::getText("texts").rfind("Level ModeYou have [1] coins", 0), 0u);
    // Too many or too few values are no error and leave no trace in the log.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LanguageTest, AMissingKeyGivesTheKeyAndOneInfoLine) {
    Start("en", {LANGUAGES, SHIPPED}, "en");
    EXPECT_EQ(Language::getText("noSuchKey", {"1"}), "noSuchKey");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].text,
              "Language.getText Text Error : noSuchKey - com.tarnwick.plinth.util.KeyNotFoundError: no element "
              "<noSuchKey> in 'Language_en'");
    // Every such lookup logs again.
    Language::getText("noSuchKey");
    // A missing key is not remembered, unlike the warnings about a stored language or an overlong
    // text, which come once.
    EXPECT_EQ(log.Entries().size(), 2u);
    // Placeholders in a missing key stay as they are.
    EXPECT_EQ(Language::getText("[1] missing", {"x"}), "[1] missing");
}

TEST_F(LanguageTest, AnEmptyKeyOrAnEmptyTextIsSilent) {
    Start("en", {LANGUAGES, SHIPPED}, "en");
    EXPECT_EQ(Language::getText(""), "");
    EXPECT_EQ(Language::getText("", {"1"}), "");
    // An element without text counts as having no translation: the key comes back, but without the
    // log line that a missing element gives.
    EXPECT_EQ(Language::getText("blank", {"1"}), "blank");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LanguageTest, AMissingFileGivesTheKeyAndIsTriedAgainOnEveryLookup) {
    // "xx" is offered by these settings but has no file, so the language is accepted and only the
    // loading fails.
    Start("en", {scratch.string(), LANGUAGES, ALL}, "xx");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Language::getText("LevelMode"), "LevelMode");
        // One line after the first lookup and two after the second, so the failure is not cached;
        // that is also why the file written below is found without a restart.
        EXPECT_EQ(log.Count(LogLevel::Info), static_cast<size_t>(i + 1));
    }
    EXPECT_EQ(log.Entries()[0].text,
              "Language.getText Text Error : LevelMode - engine.ResourceError: resource not found: 'Language_xx'");
    Write("Language_xx.xml", "<t><LevelMode>Now here</LevelMode></t>");
    EXPECT_EQ(Language::getText("LevelMode"), "Now here");
}

TEST_F(LanguageTest, AMalformedFileGivesTheKeyAndOneLineNamingTheFile) {
    Start("en", {LANGUAGES, ALL}, "bad");
    EXPECT_EQ(Language::getText("LevelMode"), "LevelMode");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].text,
              "Language.getText Text Error : LevelMode - com.tarnwick.plinth.util.XmlError: 'Language_bad' is not "
              "well-formed XML: Start-end tags mismatch (line 3, column 3)");
}

TEST_F(LanguageTest, SwitchingBackAfterAFailedLoadLoadsTheEarlierFileAgain) {
    Start("en", {LANGUAGES, ALL}, "en");
    EXPECT_EQ(Language::getText("LevelMode"), "Level Mode");
    // "bad" is an offered language, so the switch succeeds and the trouble appears only at the
    // lookup.
    Language::SetLanguage("bad");
    EXPECT_EQ(Language::getText("LevelMode"), "LevelMode");
    Language::SetLanguage("en");
    EXPECT_EQ(Language::getText("LevelMode"), "Level Mode");
    // The one line belongs to the lookup in "bad"; both lookups in "en" are silent.
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
}

TEST_F(LanguageTest, OneFileIsLoadedAndKeptUntilTheLanguageChanges) {
    Start("en", {scratch.string(), LANGUAGES, ALL}, "en");
    Write("Language_en.xml", "<t><k>one</k></t>");
    EXPECT_EQ(Language::getText("k"), "one");
    Write("Language_en.xml", "<t><k>two</k></t>");
    // The changed file on disk is not noticed while its language stays in use.
    EXPECT_EQ(Language::getText("k"), "one");
    Language::SetLanguage("de");
    EXPECT_EQ(Language::getText("LevelMode"), "Levelmodus");
    Language::SetLanguage("en");
    // Only one file is held at a time, so the German lookup took the place of the English texts
    // and coming back reads the rewritten file.
    EXPECT_EQ(Language::getText("k"), "two");
}

TEST_F(LanguageTest, SetLanguageStoresAnOfferedLanguageAndTellsTheListeners) {
    Start("en", {LANGUAGES, SHIPPED}, "en");
    std::vector<std::string> heard;
    const auto id = Language::languageChanged.Add([&heard](const std::string& lang) { heard.push_back(lang); });
    // A listener that removes itself during the call is called once and is then gone.
    engine::Event<const std::string&>::Id once = 0;
    // The id is captured by reference because it is known only after Add returns; the listener
    // reads it when it is called, by which time it is set.
    once = Language::languageChanged.Add([&](const std::string& lang) {
        heard.push_back("once:" + lang);
        Language::languageChanged.Remove(once);
    });
    Language::SetLanguage("tr");
    EXPECT_EQ(Language::LANGUAGE, "tr");
    EXPECT_EQ(Stored(), "tr");
    EXPECT_EQ(Language::getText("LevelMode"), "Bölüm Modu");
    Language::SetLanguage("en");
    // Listeners are called in the order they were added, and the one that removed itself is
    // missing from the second round.
    EXPECT_EQ(heard, (std::vector<std::string>{"tr", "once:tr", "en"}));
    // The event belongs to the class and not to this test, while the listener refers to the local
    // vector, so it is taken off before the vector goes.
    Language::languageChanged.Remove(id);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LanguageTest, SetLanguageIgnoresALanguageThatIsNotOffered) {
    Start("en", {LANGUAGES, SHIPPED}, "en");
    EXPECT_EQ(Language::getText("LevelMode"), "Level Mode");
    int raised = 0;
    Language::languageChanged.Add([&raised](const std::string&) { ++raised; });
    // Codes must match exactly: neither capitals nor a trailing space are forgiven, and an empty
    // code is ignored too.
    for (const char* code : {"de", "", "EN", "en ", "xx"}) Language::SetLanguage(code);
    EXPECT_EQ(Language::LANGUAGE, "en");
    EXPECT_EQ(Stored(), "en");
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(log.Entries().empty());

    // Nothing was stored on a new installation either.
    Start("en", {LANGUAGES, SHIPPED});
    // A refused switch makes no choice by itself, so the language stays open for the first lookup
    // to decide.
    Language::SetLanguage("de");
    EXPECT_EQ(Stored(), "<none>");
    EXPECT_EQ(Language::LANGUAGE, "");
}

TEST_F(LanguageTest, NoOfferedLanguageAndNoneStoredGivesTheKeyAndALine) {
    Start("en", {LANGUAGES, NONE});
    EXPECT_EQ(Language::getText("LevelMode"), "LevelMode");
    EXPECT_TRUE(log.Contains("Language.getText Text Error : LevelMode - std.runtime_error: no language chosen and "
                             "'Config/TarnUtilsSettings' offers none",
                             LogLevel::Info));
    EXPECT_EQ(Stored(), "<none>");
    // A stored language does not need the list.
    Start("en", {LANGUAGES, NONE}, "en");
    // The same list without entries that could not supply a default does not reject a stored
    // language either, whereas a list that has entries but lacks the stored code does.
    EXPECT_EQ(Language::getText("LevelMode"), "Level Mode");
}

TEST_F(LanguageTest, TheShippedFilesHaveEveryKeyTheKitForms) {
    for (const char* code : {"en", "tr"}) {
        // The game's own assets are the only root, so no test file can stand in for a missing
        // entry.
        Start("en", {SHIPPED}, code);
        for (const char* key : {"empty", "LevelMode", "ClassicMode", "TimedMode", "GeneralAch", "thousandShort",
                                "millionShort", "billionShort"}) {
            const std::string text = Language::getText(key);
            // A failed lookup returns the key itself, so any other text proves that the entry
            // exists and is not empty.
            EXPECT_NE(text, key) << code << ": " << key;
        }
        EXPECT_TRUE(log.Entries().empty()) << code;
    }
}

}  // namespace
