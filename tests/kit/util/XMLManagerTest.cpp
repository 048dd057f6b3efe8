/*
 * Checks XMLManager's lookups by id, type and property, its table cache and its error reporting.
 * Two kinds of failure are kept apart: a table that cannot be loaded throws to the caller, while a
 * bad or absent value inside a loaded table gives a warning and an error value. That error value
 * is INT_MIN from GetProperty, -1 from GetNodeProperty and GetNodeAttribute, and an empty string
 * or empty node elsewhere. Most tests count log entries exactly, so they clear the log between
 * steps. The fixture starts an engine over the fixed tables and a scratch directory, and the
 * CachedCount checks need the cache to be empty at that point.
 */
#include "kit/util/XMLManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "kit/util/XmlError.h"

namespace {

namespace fs = std::filesystem;
using com::tarnwick::plinth::util::XmlError;
using com::tarnwick::plinth::util::XMLManager;
using engine::Log;
using engine::LogLevel;

const std::string DATA = std::string(VARROW_TEST_DATA_DIR) + "/kit/xml";

// Reduces nodes to their "name" texts so that lists compare by content and order. An item without
// that child would show up as an empty string rather than vanish.
std::vector<std::string> Names(const std::vector<pugi::xml_node>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(XMLManager::GetNodePropertyString(item, "name"));
    return out;
}

// Every test starts with an empty cache, the test tables and a writable root of its own.
class XMLManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test name together keep test processes running at the same time
        // out of each other's files.
        scratch = fs::temp_directory_path() / ("varrow-xml-" + std::to_string(::getpid()) + "-" + name);
        // Process ids get reused, so a directory left by an interrupted run could otherwise supply
        // stale tables.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        engine::EngineConfig config;
        // With both directories as roots, a table written by a test is found by its bare name just
        // like the fixed ones.
        config.assetRoots = {DATA, scratch.string()};
        engine = std::make_unique<engine::Engine>(config);
        Log::SetQuiet(true);
    }
    void TearDown() override {
        // The quiet setting is static and outlives the fixture, so it is put back for whatever
        // runs next in this process.
        Log::SetQuiet(false);
        engine.reset();
        fs::remove_all(scratch);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next lookup. Opening it truncates the file, so a second Write to the same name replaces the
    // content.
    void Write(const std::string& file, const std::string& text) { std::ofstream(scratch / file) << text; }

    fs::path scratch;
    std::unique_ptr<engine::Engine> engine;
    Log::Capture log;
};

TEST_F(XMLManagerTest, ItemsAreEveryItemElementInDocumentOrderNestedOnesIncluded) {
    EXPECT_EQ(Names(XMLManager::GetAllItems("Items")),
              (std::vector<std::string>{"First", "Second", "Nested", "Second again", "Deep"}));
    const auto* live = XMLManager::GetItems("Items");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(Names(*live), Names(XMLManager::GetAllItems("Items")));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(XMLManagerTest, ATableWithoutItemsGivesEmptyLists) {
    EXPECT_TRUE(XMLManager::GetAllItems("NoItems").empty());
    // A loaded table with no items gives a pointer to an empty list, so null must not be read as
    // "no items".
    ASSERT_NE(XMLManager::GetItems("NoItems"), nullptr);
    EXPECT_TRUE(XMLManager::GetItems("NoItems")->empty());
    EXPECT_TRUE(XMLManager::GetItemsByType("NoItems", 0).empty());
    EXPECT_FALSE(XMLManager::GetItemById("NoItems", 1));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(XMLManagerTest, ById) {
    EXPECT_EQ(XMLManager::GetNodePropertyString(XMLManager::GetItemById("Items", 1), "name"), "First");
    // Two items with id 2: the first wins. A nested item is found like any other.
    EXPECT_EQ(XMLManager::GetNodePropertyString(XMLManager::GetItemById("Items", 2), "name"), "Second");
    EXPECT_EQ(XMLManager::GetNodePropertyString(XMLManager::GetItemById("Items", 3), "name"), "Nested");
    EXPECT_EQ(XMLManager::GetNodePropertyString(XMLManager::GetItemById("Items", 4), "name"), "Deep");
    // An id no item has: none, and no warning.
    EXPECT_FALSE(XMLManager::GetItemById("Items", 99));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(XMLManagerTest, ByType) {
    EXPECT_EQ(Names(XMLManager::GetItemsByType("Items", 0)), (std::vector<std::string>{"First", "Second again"}));
    // Deep is in neither list and no warning is logged, so it has a readable type that is neither
    // 0 nor 1.
    EXPECT_EQ(Names(XMLManager::GetItemsByType("Items", 1)), (std::vector<std::string>{"Second", "Nested"}));
    EXPECT_TRUE(XMLManager::GetItemsByType("Items", 7).empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(XMLManagerTest, PropertyStringTakesThePropertyFromTheFirstItemWithTheIdThatHasIt) {
    EXPECT_EQ(XMLManager::GetPropertyString("Items", 2, "name"), "Second");
    // The first item with id 2 lacks "extra", so the search goes on to the other one. Calling
    // GetItemById and then GetNodePropertyString would stop at the first copy and give an empty
    // string.
    EXPECT_EQ(XMLManager::GetPropertyString("Items", 2, "extra"), "only in the second copy");
    EXPECT_EQ(XMLManager::GetPropertyString("Items", 2, "absent"), "");
    EXPECT_EQ(XMLManager::GetPropertyString("Items", 99, "name"), "");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(XMLManagerTest, PropertyTextIsEveryTextInsideTheChildRunTogether) {
    // The angle brackets and the ampersand here are characters of the text, not markup left in the
    // result.
    EXPECT_EQ(XMLManager::GetPropertyString("Items", 1, "rich"), "abc<d>&e");
    EXPECT_EQ(XMLManager::GetPropertyString("Items", 1, "blank"), "");
    // Names are compared exactly: "case" is not "Case".
    EXPECT_EQ(XMLManager::GetPropertyString("Items", 1, "Case"), "upper");
    EXPECT_EQ(XMLManager::GetPropertyString("Items", 1, "case"), "");
    // Only direct children are properties: the nested item's name is not item 2's.
    const pugi::xml_node first = XMLManager::GetItemById("Items", 1);
    EXPECT_EQ(XMLManager::GetNodePropertyString(first, "b"), "");
    EXPECT_FALSE(XMLManager::GetNodePropertyNode(first, "b"));
    EXPECT_EQ(std::string(XMLManager::GetNodePropertyNode(first, "rich").name()), "rich");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(XMLManagerTest, IntegerProperties) {
    const pugi::xml_node first = XMLManager::GetItemById("Items", 1);
    EXPECT_EQ(XMLManager::GetProperty("Items", 1, "time"), 12);
    EXPECT_EQ(XMLManager::GetProperty("Items", 1, "negative"), -40);
    EXPECT_EQ(XMLManager::GetNodeProperty(first, "time"), 12);
    EXPECT_EQ(XMLManager::GetNodeAttribute(first, "type"), 0);
    EXPECT_TRUE(log.Entries().empty());

    struct Case {
        const char* property;
        const char* why;  // in the warning
    };
    // "blank" exists but is empty and "absent" does not exist; both reach the parser as empty text
    // and so share one reason. "huge" is one above INT_MAX, which is reported as a range error
    // rather than a format error.
    for (const Case c : {Case{"fraction", "'12.5' is not a whole number"}, Case{"grouped", "'1,000' is not a whole number"},
                         Case{"blank", "'' is not a whole number"}, Case{"name", "'First' is not a whole number"},
                         Case{"huge", "'2147483648' is outside the 32-bit integer range"},
                         Case{"absent", "'' is not a whole number"}}) {
        SCOPED_TRACE(c.property);
        log.Clear();
        // The same bad text gives INT_MIN here and -1 from GetNodeProperty below, so a caller has
        // to test for the error value of the method it used.
        EXPECT_EQ(XMLManager::GetProperty("Items", 1, c.property), INT_MIN);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.Entries()[0].text,
                  std::string("XMLManager.GetProperty Items-1-") + c.property +
                      " Exception : com.tarnwick.plinth.util.FormatError: " + c.why + " (property '" + c.property +
                      "' of item 1 in 'Items')");

        log.Clear();
        EXPECT_EQ(XMLManager::GetNodeProperty(first, c.property), -1);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
        // rfind with position 0 returns 0 only when the text starts with the given prefix. The
        // tail differs from GetProperty's message, because a node lookup knows no table or item id
        // from its arguments and names the line instead; that part is checked separately.
        EXPECT_EQ(log.Entries()[0].text.rfind("XMLManager.GetPropertyString Exception : com.tarnwick.plinth.util."
                                              "FormatError: " +
                                                  std::string(c.why),
                                              0),
                  0u)
            << log.Entries()[0].text;
        EXPECT_NE(log.Entries()[0].text.find("line 4 of 'Items'"), std::string::npos) << log.Entries()[0].text;
    }
}

// The integer rule, for attributes and integer properties alike.
TEST_F(XMLManagerTest, IntegerRule) {
    struct Case {
        const char* text;
        // -1 is also a legitimate value, so the result alone does not show failure: "-1" gives -1
        // silently, "12.5" gives -1 with a warning. The warns column tells the two apart.
        int32_t value;  // -1: the error value
        bool warns;
    };
    // The accepted form is optional surrounding whitespace, at most one sign, then decimal digits
    // only. Leading zeros do not change the base, so "007" is 7, and both ends of the 32-bit range
    // are accepted while one step beyond either is refused. A fraction is refused even when it is
    // zero, as in "12.0".
    const Case cases[] = {
        {"12", 12, false},           {" 12 ", 12, false},         {"\t\n12\r\n", 12, false},
        {"+7", 7, false},            {"-7", -7, false},           {"007", 7, false},
        {"0", 0, false},             {"-0", 0, false},            {"2147483647", INT32_MAX, false},
        {"-2147483648", INT32_MIN, false}, {"-1", -1, false},
        {"2147483648", -1, true},    {"-2147483649", -1, true},   {"99999999999999999999", -1, true},
        {"12.5", -1, true},          {"12.0", -1, true},          {"1,000", -1, true},
        {"1 000", -1, true},         {"", -1, true},              {"   ", -1, true},
        {"+", -1, true},             {"-", -1, true},             {"+-1", -1, true},
        {"--1", -1, true},           {"0x10", -1, true},          {"1e3", -1, true},
        {"twelve", -1, true},        {"\xd9\xa1", -1, true},      {"12abc", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        // The item is built in memory, so the rule is tested without a table or the cache. The
        // same text goes in as an attribute and as a child element to show that both paths parse
        // alike.
        pugi::xml_document doc;
        pugi::xml_node item = doc.append_child("item");
        item.append_attribute("id") = c.text;
        item.append_child("n").text() = c.text;
        log.Clear();
        EXPECT_EQ(XMLManager::GetNodeAttribute(item, "id"), c.value);
        EXPECT_EQ(XMLManager::GetNodeProperty(item, "n"), c.value);
        // One warning comes from the attribute read and one from the property read, hence 2 for a
        // refused text.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 2u : 0u);
    }
}

TEST_F(XMLManagerTest, AnItemWithoutAnIdBeforeTheMatchEndsTheLookup) {
    // Item 1 stands before the item without an id, so the scan returns before it meets the bad
    // one.
    EXPECT_EQ(XMLManager::GetNodePropertyString(XMLManager::GetItemById("NoId", 1), "name"), "One");
    EXPECT_TRUE(log.Entries().empty());

    // The scan reads ids in document order and gives up at the first unreadable one, so an item
    // after it is not found even if its own id is fine.
    EXPECT_FALSE(XMLManager::GetItemById("NoId", 3));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[0].text,
              "XMLManager.GetPropertyString Exception : com.tarnwick.plinth.util.FormatError: attribute 'id' is "
              "absent (<item> at line 3 of 'NoId')");

    log.Clear();
    EXPECT_EQ(XMLManager::GetPropertyString("NoId", 3, "name"), "");
    EXPECT_EQ(XMLManager::GetProperty("NoId", 3, "name"), INT_MIN);  // the text warning, then the parse warning
    // GetPropertyString adds one warning and GetProperty adds two, which makes 3 since the last
    // Clear.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains("XMLManager.GetProperty NoId-3-name Exception : ", LogLevel::Warning));

    // A malformed id counts the same as a missing one.
    log.Clear();
    EXPECT_FALSE(XMLManager::GetItemById("BadId", 2));
    EXPECT_TRUE(log.Contains("attribute 'id' of <item> at line 2 of 'BadId'", LogLevel::Warning));
}

TEST_F(XMLManagerTest, AnItemWithoutATypeEndsTheScanWithTheMatchesBeforeIt) {
    // Unlike the id lookup, which gives nothing after a bad item, this scan keeps what it has
    // collected. Later items are not looked at, so the list may be incomplete and the warning is
    // the only sign of it.
    EXPECT_EQ(Names(XMLManager::GetItemsByType("NoType", 5)), (std::vector<std::string>{"One", "Two"}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text,
              "XMLManager.GetPropertyString Exception : com.tarnwick.plinth.util.FormatError: attribute 'type' is "
              "absent (<item> at line 4 of 'NoType')");
}

TEST_F(XMLManagerTest, NodeLookupsOnNone) {
    const pugi::xml_node none;
    EXPECT_EQ(XMLManager::GetNodePropertyString(none, "name"), "");
    // The log is not cleared between these calls, so the counts are running totals: 1, 2, 3 means
    // one warning for each call.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(XMLManager::GetNodePropertyNode(none, "name"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(XMLManager::GetNodeAttribute(none, "id"), -1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);

    // GetNodeProperty: the text lookup warns and gives "", then the parse warns: two lines.
    log.Clear();
    EXPECT_EQ(XMLManager::GetNodeProperty(none, "time"), -1);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].text,
              "XMLManager.GetPropertyString Exception : engine.NullReferenceError: the node is none (looking for "
              "property 'time')");
    EXPECT_EQ(log.Entries()[1].text,
              "XMLManager.GetPropertyString Exception : com.tarnwick.plinth.util.FormatError: '' is not a whole "
              "number (property 'time')");
    // Node lookups never touch the cache.
    EXPECT_EQ(XMLManager::CachedCount(), 0u);
}

TEST_F(XMLManagerTest, AbsentAttributeGivesMinusOneWithAWarning) {
    // The lookup of the item is silent, so the single entry counted below belongs to the attribute
    // read.
    const pugi::xml_node first = XMLManager::GetItemById("Items", 1);
    EXPECT_EQ(XMLManager::GetNodeAttribute(first, "level"), -1);
    ASSERT_EQ(log.Entries().size(), 1u);
    // The message can name the table and line although the call receives just a node, because the
    // node comes from a loaded table.
    EXPECT_EQ(log.Entries()[0].text,
              "XMLManager.GetPropertyString Exception : com.tarnwick.plinth.util.FormatError: attribute 'level' is "
              "absent (<item> at line 4 of 'Items')");
}

TEST_F(XMLManagerTest, ATableIsLoadedOncePerSpellingOfItsPath) {
    Write("Cache.xml", R"(<t><item id="1"><v>old</v></item></t>)");
    EXPECT_EQ(XMLManager::GetPropertyString("Cache", 1, "v"), "old");
    EXPECT_EQ(XMLManager::CachedCount(), 1u);

    // The file changes; the same spelling keeps the parsed document, another spelling loads anew.
    Write("Cache.xml", R"(<t><item id="1"><v>new</v></item></t>)");
    // Still "old" after the rewrite: a cached table is not compared with its file again.
    EXPECT_EQ(XMLManager::GetPropertyString("Cache", 1, "v"), "old");
    // The item has no type attribute, so the scan ends with an empty list. What matters here is
    // the count below, which shows that another kind of lookup uses the same cached document.
    EXPECT_EQ(XMLManager::GetItemsByType("Cache", 0).size(), 0u);
    EXPECT_EQ(XMLManager::CachedCount(), 1u);
    // "Cache" and "Cache.xml" lead to the same file but are separate cache keys, so two versions
    // of one table can be held at once.
    EXPECT_EQ(XMLManager::GetPropertyString("Cache.xml", 1, "v"), "new");
    EXPECT_EQ(XMLManager::CachedCount(), 2u);
    XMLManager::createXML("Cache");  // already there: nothing happens
    EXPECT_EQ(XMLManager::CachedCount(), 2u);
}

TEST_F(XMLManagerTest, AMissingTableFailsTheCallerAndIsTriedAgain) {
    // The second round shows that a failure is not remembered as an empty table: the load is
    // attempted again and throws again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            XMLManager::GetItemById("Missing", 1);
            FAIL() << "no error";
        } catch (const engine::ResourceError& e) {
            EXPECT_STREQ(e.what(), "resource not found: 'Missing'");
        }
    }
    EXPECT_EQ(XMLManager::CachedCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());  // the lookups do not catch it

    // Once the resource exists the next lookup loads it.
    Write("Missing.xml", R"(<t><item id="1"><v>here</v></item></t>)");
    // No reset is needed after the earlier failures, since they left no entry under this name.
    EXPECT_EQ(XMLManager::GetPropertyString("Missing", 1, "v"), "here");
}

TEST_F(XMLManagerTest, EveryLookupThatNamesATableFailsTheCallerWhenItCannotLoad) {
    // Each entry point that takes a table name is listed, because each of them may be the first to
    // trigger the load. A new lookup of that kind belongs here too.
    const std::vector<std::pair<const char*, std::function<void()>>> lookups = {
        {"createXML", [] { XMLManager::createXML("Broken"); }},
        {"GetAllItems", [] { XMLManager::GetAllItems("Broken"); }},
        {"GetItems", [] { XMLManager::GetItems("Broken"); }},
        {"GetItemById", [] { XMLManager::GetItemById("Broken", 1); }},
        {"GetItemsByType", [] { XMLManager::GetItemsByType("Broken", 0); }},
        {"GetPropertyString", [] { XMLManager::GetPropertyString("Broken", 1, "name"); }},
        {"GetProperty", [] { XMLManager::GetProperty("Broken", 1, "name"); }},
    };
    for (const auto& [name, lookup] : lookups) {
        SCOPED_TRACE(name);
        try {
            lookup();
            // Records the failure without leaving the test, so the remaining lookups are still
            // tried.
            ADD_FAILURE() << "no error";
        } catch (const XmlError& e) {
            EXPECT_STREQ(e.what(), "'Broken' is not well-formed XML: Start-end tags mismatch (line 3, column 21)");
        }
    }
    EXPECT_EQ(XMLManager::CachedCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(XMLManagerTest, DocumentsThatAreNotOneWellFormedTreeAreRefused) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // pugixml by itself accepts several top-level elements, so the single-root cases test a rule
    // added on top of the parser. Columns count from 1 and may point just past the end: the
    // comment-only text has 23 characters and is reported at column 24. In the unquoted attribute
    // case, column 13 is the 1 after the equals sign.
    for (const Case c : {Case{"", "no root element (line 1, column 1)"},
                         Case{"<!-- only a comment -->", "no root element (line 1, column 24)"},
                         Case{"<t><item id=\"1\"/></t>\n<t/>", "more than one top-level element (line 2, column 1)"},
                         Case{"<t/>\ntrailing words", "text outside the root element (line 2, column 1)"},
                         Case{"<t><item id=\"1\"></t>", "Start-end tags mismatch (line 1, column 19)"},
                         Case{"<t><item id=1/></t>", "Error parsing element attribute (line 1, column 13)"},
                         Case{"<t>\n<1/></t>", "Could not determine tag type"}}) {
        SCOPED_TRACE(c.text);
        // Reusing one file name works only because a refused document is not cached; otherwise the
        // next case would be answered from the previous text.
        Write("Bad.xml", c.text);
        try {
            XMLManager::createXML("Bad");
            ADD_FAILURE() << "no error";
        } catch (const XmlError& e) {
            // Matches the start of the message instead of the whole, since the last case states no
            // position.
            EXPECT_NE(std::string(e.what()).find(std::string("'Bad' is not well-formed XML: ") + c.problem),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(XMLManager::CachedCount(), 0u);
    }
}

// In the game a load failure abandons the engine callback that looked the table up; the engine
// logs it once, naming the table.
class LooksUpBrokenTable : public engine::Component {
public:
    // The exception leaves Awake uncaught, so handling it is up to the engine that called the
    // hook.
    void Awake() override { XMLManager::GetItemById("Broken", 1); }
};

TEST_F(XMLManagerTest, ALoadFailureInsideAComponentIsOneErrorLineNamingTheTable) {
    // The error must not come out of AddComponent: an exception here would fail the test before
    // the log is checked.
    engine->CreateObject("probe")->AddComponent<LooksUpBrokenTable>();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].text.find("com.tarnwick.plinth.util.XmlError: 'Broken' is not well-formed XML"),
              std::string::npos)
        << log.Entries()[0].text;
}

TEST_F(XMLManagerTest, NodesStayValidWhileOtherTablesLoad) {
    // A pugi node is a handle into its document's memory, not a copy. It stays usable only if the
    // cache neither frees nor rebuilds this document while it grows by the four tables loaded
    // below.
    const pugi::xml_node deep = XMLManager::GetItemById("Items", 4);
    for (const char* t : {"NoId", "NoType", "NoItems", "BadId"}) XMLManager::createXML(t);
    EXPECT_EQ(XMLManager::GetNodePropertyString(deep, "name"), "Deep");
}

}  // namespace
