/*
 * Checks the settings popup: its music, sound and minimap switches, the language chooser and the
 * notice that progress can't be kept. Open() builds the engine from the values queued before it,
 * opens the popup through the menu and waits until it takes input; Press() then clicks controls by
 * path. After a press the tests compare what the popup shows with what the services hold and what
 * the store has kept, since the three have to agree. The later tests change the services, the
 * language table or the store around the popup and check what it shows.
 */
#include "game/popup/SettingsPopup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/menu/MenuFixture.h"

namespace {

using namespace varrow_test::menu;
using engine::LogLevel;

class SettingsPopupTest : public varrow_test::MenuTest {
protected:
    // Queue stored values and replacement tables before this call: Eng() writes the store and
    // loads the menu scene on its first use, and later additions to the queue would not reach it.
    SettingsPopup& Open() {
        Eng();
        Menu().OpenSettingsPopup();
        Tick();  // the popup runs for the first time
        auto& popup = *Popup<SettingsPopup>("SettingsPopup");
        UntilTakesInput(popup);
        return popup;
    }
    // A control by its path under the popup's card ("MusicRow/Music", "Close").
    void Press(const std::string& control) {
        // The click is made at once and outside a frame, so its effects on switches, store and
        // sounds can be checked without a Tick().
        Popup<SettingsPopup>("SettingsPopup")->sceneObject().Find("Card/" + control)->GetComponent<engine::Button>()->Click();
    }
    // Reads the title from the scene each time, so it shows whether a text outside the language
    // row has followed a language change too.
    std::string Title() {
        return Popup<SettingsPopup>("SettingsPopup")->sceneObject().Find("Card/Title")->GetComponent<engine::Text>()->text;
    }
};

// The switch, its cross, the stored value and the muting of the music source have to change
// together, in both directions.
TEST_F(SettingsPopupTest, MusicOffShowsOffAndItsCrossAndOneTapTurnsItOn) {
    StoreInt("music", 0);
    SettingsPopup& popup = Open();
    EXPECT_FALSE(popup.music->isOn());
    // The switch shows off by the cross over its own icon.
    EXPECT_TRUE(popup.crossMusic->IsChildOf(&popup.music->sceneObject()));
    EXPECT_TRUE(popup.crossMusic->ActiveSelf());
    EXPECT_TRUE(popup.sound->isOn());
    EXPECT_FALSE(popup.crossSound->ActiveSelf());
    EXPECT_TRUE(SoundManager::Instance()->MusicSource()->Mute());

    Press("MusicRow/Music");
    EXPECT_TRUE(popup.music->isOn());
    // The default of -1 tells a missing value from a stored 0, so the check fails if the press
    // wrote nothing.
    EXPECT_EQ(prefs().GetInt("music", -1), 1);
    EXPECT_TRUE(SoundManager::Instance()->MUSIC());
    EXPECT_FALSE(SoundManager::Instance()->MusicSource()->Mute());
    EXPECT_FALSE(popup.crossMusic->ActiveSelf());
    EXPECT_EQ(Plays("Button_22_Pack2"), 1);

    Press("MusicRow/Music");
    EXPECT_EQ(prefs().GetInt("music", -1), 0);
    EXPECT_TRUE(SoundManager::Instance()->MusicSource()->Mute());
    EXPECT_TRUE(popup.crossMusic->ActiveSelf());
}

TEST_F(SettingsPopupTest, TheMinimapIsShownUntilSwitchedOffAndTheSwitchIsStored) {
    SettingsPopup& popup = Open();
    EXPECT_TRUE(popup.minimap->isOn()) << "nothing stored: the minimap shows";
    EXPECT_FALSE(popup.crossMinimap->ActiveSelf());
    Press("MinimapRow/Minimap");
    EXPECT_FALSE(popup.minimap->isOn());
    EXPECT_EQ(prefs().GetInt("minimap", -1), 0);
    EXPECT_TRUE(popup.crossMinimap->ActiveSelf());
    Press("MinimapRow/Minimap");
    EXPECT_EQ(prefs().GetInt("minimap", -1), 1);
    EXPECT_FALSE(popup.crossMinimap->ActiveSelf());
}

// The stored number is not treated as a plain truth value: 7 is not zero, yet the switch reads as
// off.
TEST_F(SettingsPopupTest, ATouchedMinimapValueOtherThanOneReadsAsOff) {
    StoreInt("minimap", 7);
    SettingsPopup& popup = Open();
    EXPECT_FALSE(popup.minimap->isOn());
    EXPECT_TRUE(popup.crossMinimap->ActiveSelf());
}

// The setting changes before the click sound is asked for. Switching off therefore adds no sound,
// and switching on adds exactly one.
TEST_F(SettingsPopupTest, SwitchingSoundEffectsOffIsSilentAndOnClicks) {
    SettingsPopup& popup = Open();
    const int before = Plays("Button_22_Pack2");
    Press("SoundRow/Sound");
    EXPECT_FALSE(SoundManager::Instance()->SOUND());
    EXPECT_EQ(prefs().GetInt("sound", -1), 0);
    EXPECT_TRUE(popup.crossSound->ActiveSelf());
    EXPECT_EQ(Plays("Button_22_Pack2"), before);

    Press("SoundRow/Sound");
    EXPECT_TRUE(SoundManager::Instance()->SOUND());
    EXPECT_EQ(prefs().GetInt("sound", -1), 1);
    EXPECT_FALSE(popup.crossSound->ActiveSelf());
    EXPECT_EQ(Plays("Button_22_Pack2"), before + 1);
}

// The list holds English at index 0 and Turkish at index 1. Next goes 0, 1, then round to 0, and
// Previous from 0 goes round to 1. Each step changes the current language, the stored one and the
// texts already on screen.
TEST_F(SettingsPopupTest, TheLanguageStepsRoundTheListAndEveryTextFollows) {
    Store("language", "en");
    SettingsPopup& popup = Open();
    EXPECT_EQ(popup.length, 2);
    EXPECT_EQ(popup.langText->text, "English");
    EXPECT_EQ(Title(), "Settings");

    Press("LanguageRow/Next");
    EXPECT_EQ(popup.langText->text, "Türkçe");
    EXPECT_EQ(Language::LANGUAGE, "tr");
    EXPECT_EQ(prefs().GetString("language"), "tr");
    EXPECT_EQ(Title(), "Ayarlar");
    EXPECT_EQ(Plays("Button_22_Pack2"), 1);

    Press("LanguageRow/Next");
    EXPECT_EQ(popup.langText->text, "English");
    EXPECT_EQ(Title(), "Settings");

    Press("LanguageRow/Previous");  // from the first entry to the last
    EXPECT_EQ(popup.langText->text, "Türkçe");
    EXPECT_EQ(prefs().GetString("language"), "tr");
}

TEST_F(SettingsPopupTest, OpeningInTurkishReadsTRAndPreviousLeadsToEnglish) {
    Store("language", "tr");
    SettingsPopup& popup = Open();
    EXPECT_EQ(popup.languageIndex, 1);
    EXPECT_EQ(popup.langText->text, "Türkçe");
    Press("LanguageRow/Previous");
    EXPECT_EQ(popup.langText->text, "English");
    EXPECT_EQ(Language::LANGUAGE, "en");
}

// Closing only puts the popup away, so its controls still hold the old state when it opens again.
// Without a fresh reading it would show music on and Turkish.
TEST_F(SettingsPopupTest, EveryOpeningResynchronisesWithTheServices) {
    SettingsPopup& popup = Open();
    Press("LanguageRow/Next");  // now "tr"
    Press("Close");
    UntilPutAway(popup);
    // Changed behind the popup's back while it was closed.
    SoundManager::Instance()->SetMUSIC(false);
    Language::SetLanguage("en");
    Menu().OpenSettingsPopup();
    // No frame runs after the reopening, so these checks hold only if the opening call itself
    // brings the controls up to date.
    EXPECT_FALSE(popup.music->isOn());
    EXPECT_TRUE(popup.crossMusic->ActiveSelf());
    EXPECT_EQ(popup.langText->text, "English");
    EXPECT_EQ(popup.languageIndex, 0);
}

TEST_F(SettingsPopupTest, WithoutOfferedLanguagesTheChooserStaysPut) {
    // The test's own folder comes first among the asset roots, so this table hides the shipped
    // one. It has to be written before Open() makes the engine.
    WriteResource("Config/TarnUtilsSettings",
                  "<TarnUtilsSettings><languages></languages></TarnUtilsSettings>");
    Store("language", "en");
    SettingsPopup& popup = Open();
    EXPECT_EQ(popup.length, 0);
    // With a length of 0 there is no entry to step to, so both buttons must leave the language and
    // its name as they were.
    Press("LanguageRow/Next");
    Press("LanguageRow/Previous");
    EXPECT_EQ(popup.langText->text, "English");
    EXPECT_EQ(Language::LANGUAGE, "en");
    EXPECT_TRUE(log.Contains("SettingsPopup: Config/TarnUtilsSettings offers 0 languages", LogLevel::Warning));
}

// A store that keeps nothing (the in-memory fallback, or a browser that refused to keep the file)
// is said in the popup; a kept one is not, and each opening asks again.
TEST_F(SettingsPopupTest, SaysSoWhileProgressCannotBeKept) {
    SettingsPopup& popup = Open();
    EXPECT_TRUE(popup.progressNotKept->ActiveSelf()) << "an in-memory store keeps nothing";
    Tick();
    EXPECT_EQ(popup.progressNotKept->GetComponentInChildren<engine::Text>()->text, "Progress can't be kept here");
    // A strip under the card, inside the window: the card keeps no room for it.
    const engine::Rect notice = popup.progressNotKept->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect card = popup.sceneObject().Find("Card")->GetComponent<engine::RectTransform>()->ScreenRect();
    // Screen y grows upwards here: the top edge of the notice lies at or below the bottom edge of
    // the card, and its own bottom edge is not below the window.
    EXPECT_LE(notice.y + notice.h, card.y);
    EXPECT_GE(notice.y, 0.0f);

    // A store backed by a file in the test's folder, which TearDown() removes. The notice goes
    // away only at the next Initialize(), which asks about the store again.
    Eng().SetPrefs(std::make_unique<engine::Prefs>((root / "prefs.sqlite").string()));
    popup.Initialize("Images/ui/settings");  // what every opening calls
    EXPECT_FALSE(popup.progressNotKept->ActiveSelf());

    // The store still has its file, but that is not enough: the notice stays hidden only while the
    // platform can keep the file as well.
    Eng().SetPlatformKeepsStore(false);
    popup.Initialize("Images/ui/settings");
    EXPECT_TRUE(popup.progressNotKept->ActiveSelf()) << "the platform cannot keep the file";
}

}  // namespace
