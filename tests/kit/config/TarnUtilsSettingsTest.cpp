/*
 * Pins down how the settings object is built from XML, on two levels. The tests that make an
 * Engine point its asset roots at a folder and ask Instance() for the shared object, checking its
 * values, the log lines and whether a later call loads again. The last tests hand text straight to
 * Parse with no Engine: it throws std::runtime_error for a document or value it refuses, and only
 * warns about content it can skip. The fixture's log capture runs for the whole test, so an exact
 * count of entries covers everything logged on the way.
 */
#include "kit/config/TarnUtilsSettings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

using com::tarnwick::plinth::config::TarnUtilsSettings;
using engine::Engine;
using engine::EngineConfig;
using engine::Log;
using engine::LogLevel;

namespace {

// An engine configuration whose packaged resources are the given folders only.
EngineConfig WithAssets(std::vector<std::string> roots) {
    EngineConfig config;
    config.assetRoots = std::move(roots);
    return config;
}

const std::string DATA = std::string(VARROW_TEST_DATA_DIR) + "/kit/settings";

class TarnUtilsSettingsTest : public ::testing::Test {
protected:
    Log::Capture log;
};

TEST_F(TarnUtilsSettingsTest, NewObjectHasTheDocumentedValues) {
    // Made without any file, so these are the values that stand when a document leaves an element
    // out.
    const TarnUtilsSettings s;
    EXPECT_FALSE(s.useAds);
    EXPECT_EQ(s.mediationAndroidId, "");
    EXPECT_FALSE(s.useTouchController);
    EXPECT_EQ(s.languages, (std::vector<std::string>{"en", "tr"}));
    EXPECT_EQ(s.defaultCoin, 100.0f);
}

TEST_F(TarnUtilsSettingsTest, ShippedAssetLoadsOnceWithItsValues) {
    // The engine has to exist before Instance() is called, because its asset roots decide which
    // file is read.
    Engine e(WithAssets({VARROW_ASSETS_DIR}));
    const auto s = TarnUtilsSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->useTouchController);
    EXPECT_EQ(s->languages, (std::vector<std::string>{"en", "tr"}));
    EXPECT_EQ(s->defaultCoin, 100.0f);
    for (const std::string* id : {&s->mediationAndroidId, &s->adNetworkAndroidId, &s->mediationIosId,
                                  &s->adNetworkIosId, &s->remoteNotificationsId})
        EXPECT_EQ(*id, "");
    for (bool flag : {s->useAds, s->useRemoteNotifications, s->useLocalNotifications, s->showBadge,
                      s->useAppAnalytics, s->useGameplayAnalytics, s->useSocialSdk, s->useLinkSdk})
        EXPECT_FALSE(flag);
    // Not even a warning is allowed, so an element in the shipped file that the parser does not
    // know would fail here.
    EXPECT_TRUE(log.Entries().empty());
    // The second call must give the same object, not an equal one from a fresh parse.
    EXPECT_EQ(TarnUtilsSettings::Instance(), s);
}

TEST_F(TarnUtilsSettingsTest, UnknownElementsWarnAndLeftOutFieldsKeepTheirDefaults) {
    Engine e(WithAssets({DATA + "/custom"}));
    const auto s = TarnUtilsSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->useAds);
    EXPECT_EQ(s->mediationAndroidId, "app-key-123");
    EXPECT_EQ(s->languages, (std::vector<std::string>{"tr", "en", "de"}));
    EXPECT_EQ(s->defaultCoin, 250.5f);
    // The shipped asset says true here, so false shows that a gap is filled from a new object's
    // defaults and not from that asset.
    EXPECT_FALSE(s->useTouchController);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[0].text, "Resource 'Config/TarnUtilsSettings': unknown element <advertisingMode> ignored");
    EXPECT_FALSE(log.Contains("app-key-123"));  // the app key is never logged
}

TEST_F(TarnUtilsSettingsTest, MissingResourceGivesNoneWithOneLineAndIsTriedAgain) {
    Engine e(WithAssets({DATA + "/nowhere"}));
    EXPECT_EQ(TarnUtilsSettings::Instance(), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Config/TarnUtilsSettings", LogLevel::Error));

    // Adding a root to the running engine is enough for the next call to succeed, so the earlier
    // failure must not be kept as the final answer.
    e.resources().AddRoot(VARROW_ASSETS_DIR);
    const auto s = TarnUtilsSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->useTouchController);
}

TEST_F(TarnUtilsSettingsTest, MalformedResourceGivesNoneWithOneLineNamingIt) {
    Engine e(WithAssets({DATA + "/corrupt"}));
    EXPECT_EQ(TarnUtilsSettings::Instance(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].text.find("Config/TarnUtilsSettings"), std::string::npos);
    // The position has to travel from the XML reader into the log line, so that the broken spot
    // can be found in the file.
    EXPECT_NE(log.Entries()[0].text.find("line 5"), std::string::npos) << log.Entries()[0].text;
}

TEST_F(TarnUtilsSettingsTest, ParseRefusesBadDocumentsAndValues) {
    struct Case {
        const char* text;
        const char* reason;  // found in the error's text
    };
    // The first three cases fail as XML, the fourth on the root's name and the rest on a value
    // that does not fit its field. An empty <useAds/> counts as a bad value, not as a field left
    // out. 1e99 is beyond the largest float, about 3.4e38, and '100 coins' begins with a number
    // but has text left over, so both are refused like nan.
    const Case cases[] = {
        {"", "not well-formed XML at line 1"},
        {"<TarnUtilsSettings>", "not well-formed XML"},
        {"<a>\n<b></a>", "not well-formed XML at line 2"},
        {"<Settings/>", "the root element is <Settings>"},
        {"<TarnUtilsSettings><useAds>yes</useAds></TarnUtilsSettings>", "<useAds> holds 'yes'"},
        {"<TarnUtilsSettings><useAds/></TarnUtilsSettings>", "<useAds> holds ''"},
        {"<TarnUtilsSettings><defaultCoin>ten</defaultCoin></TarnUtilsSettings>", "<defaultCoin> holds 'ten'"},
        {"<TarnUtilsSettings><defaultCoin>1e99</defaultCoin></TarnUtilsSettings>", "not a finite number"},
        {"<TarnUtilsSettings><defaultCoin>nan</defaultCoin></TarnUtilsSettings>", "not a finite number"},
        {"<TarnUtilsSettings><defaultCoin>100 coins</defaultCoin></TarnUtilsSettings>", "not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            TarnUtilsSettings::Parse(c.text, "test");
            // Reached only when Parse returned. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "parsed";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(TarnUtilsSettingsTest, ParseReadsEveryFieldForm) {
    // Blanks around a flag or a number are dropped, 1 counts as true, and an XML comment passes
    // without a warning.
    const auto s = TarnUtilsSettings::Parse(
        "<TarnUtilsSettings><!-- note --><showBadge> 1 </showBadge><useLinkSdk>true</useLinkSdk>"
        "<channelId>chan</channelId><defaultCoin> -2.5 </defaultCoin>"
        "<languages><string>en</string><lang>xx</lang></languages>"
        "<useLinkSdk>false</useLinkSdk></TarnUtilsSettings>",
        "test");
    EXPECT_TRUE(s->showBadge);
    EXPECT_FALSE(s->useLinkSdk);  // the last of two counts
    EXPECT_EQ(s->channelId, "chan");
    EXPECT_EQ(s->defaultCoin, -2.5f);
    // The xx stands in a <lang> element, so it is dropped with one of the two warnings; the
    // repeated <useLinkSdk> causes the other.
    EXPECT_EQ(s->languages, (std::vector<std::string>{"en"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains("unknown element <lang> in <languages> ignored", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("element <useLinkSdk> given twice", LogLevel::Warning));
}

TEST_F(TarnUtilsSettingsTest, EmptyLanguageListIsKeptWithAWarning) {
    const auto s = TarnUtilsSettings::Parse("<TarnUtilsSettings><languages/></TarnUtilsSettings>", "test");
    // An empty list replaces the default of en and tr, so code that uses the languages can meet a
    // list without entries.
    EXPECT_TRUE(s->languages.empty());
    EXPECT_TRUE(log.Contains("<languages> lists no language", LogLevel::Warning));
}

}  // namespace
