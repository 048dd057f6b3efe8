// Every text key the menu and its popups form, and every key their scene data is given, has a
// text in each shipped language file.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "game/popup/AchievementDescCheck.h"

namespace {

using com::tarnwick::varrow::popup::AchievementDescCheck;

// A missing element and an empty one both come back as "", so a single comparison against ""
// catches either. The key is spliced into an XPath search and must therefore be a valid element
// name.
std::string TextOf(const pugi::xml_document& doc, const std::string& key) {
    const pugi::xml_node node = doc.select_node(("//" + key).c_str()).node();
    return node ? node.text().as_string() : "";
}

TEST(MenuLanguageKeysTest, EveryShippedLanguageHasTheMenusTexts) {
    pugi::xml_document table;
    ASSERT_TRUE(table.load_file(VARROW_ASSETS_DIR "/AchievementData.xml"));
    // With no rows the loop below would add no achievement keys and the test would pass without
    // having looked at them.
    const size_t rows = table.select_nodes("//item").size();
    ASSERT_GT(rows, 0u);

    std::vector<std::string> keys = {"menuCoinGift",  "menuCoinGiftOffer", "levelMapTitle", "levelNumber",
                                     "settingsTitle", "musicLabel",        "soundLabel",    "languageLabel",
                                     "achievementsTitle", "close"};
    for (int type = 0; type <= 3; ++type) keys.push_back(AchievementDescCheck::ModeKey(type));
    // Row keys count from 1 up to and including `rows`: a table of three items asks for each
    // prefix followed by 1, 2 and 3.
    for (size_t row = 1; row <= rows; ++row) {
        keys.push_back(AchievementDescCheck::NAME_KEY_PREFIX + std::to_string(row));
        keys.push_back(AchievementDescCheck::EXPLANATION_KEY_PREFIX + std::to_string(row));
    }
    for (const char* language : {"en", "tr"}) {
        SCOPED_TRACE(language);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((std::string(VARROW_ASSETS_DIR) + "/Language_" + language + ".xml").c_str()));
        for (const std::string& key : keys) EXPECT_NE(TextOf(doc, key), "") << key;
    }
}

}  // namespace
