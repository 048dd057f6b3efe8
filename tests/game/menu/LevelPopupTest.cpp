/*
 * Checks the level map popup against the progress held in the store: which icons show a padlock,
 * how many stars they show, which level is marked as next, and what a tap does. A test queues
 * "Status_" and "Stars_" values, then calls Open(), which builds the engine from them, opens the
 * popup through the menu and waits until it takes input. Icons are read back as a short string and
 * tapped through their buttons. Values must be queued before the engine exists, because they are
 * copied into its store once, when it is made.
 */
#include "game/popup/LevelPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/config/GameMode.h"
#include "game/popup/LevelIconScript.h"
#include "tests/game/menu/MenuFixture.h"

namespace {

using namespace varrow_test::menu;
using com::tarnwick::varrow::config::GameMode;
using engine::LogLevel;

class LevelPopupTest : public varrow_test::MenuTest {
protected:
    // The popup copy can be looked up only after StartGame(), as there is none before the first
    // opening. The final wait lets the opening animation end, since the buttons take no taps until
    // then.
    LevelPopup& Open() {
        Eng();
        Menu().StartGame();
        Tick();  // the icons run for the first time
        auto& popup = *Popup<LevelPopup>("LevelPopup");
        UntilTakesInput(popup);
        return popup;
    }
    // Looks the icon up afresh on each call, so it stays right after eng.reset() has replaced the
    // whole scene. The popup must have been opened, and the level must have an icon.
    engine::SceneObject& Icon(int level) {
        return *Popup<LevelPopup>("LevelPopup")->sceneObject().Find("Card/Scroll/Content/Level" + std::to_string(level));
    }
    // What an icon shows: "L" for the padlock, then "*" per earned and "." per missed star.
    std::string Shows(int level) {
        // Full and empty stars are read separately, so a picture wrongly on in both sets shows up
        // as an extra character. Two earned stars give "**.", an open level never won gives an
        // empty string.
        engine::SceneObject& icon = Icon(level);
        std::string out = icon.Find("Lock")->ActiveSelf() ? "L" : "";
        for (int i = 0; i < 3; ++i)
            if (icon.Find("Full" + std::to_string(i))->ActiveSelf()) out += "*";
        for (int i = 0; i < 3; ++i)
            if (icon.Find("Empty" + std::to_string(i))->ActiveSelf()) out += ".";
        return out;
    }
    // Clicks the button directly, with no finger and outside a frame, so a scene load it asks for
    // is seen only after the next Tick().
    void Tap(int level) { Icon(level).GetComponent<engine::Button>()->Click(); }
};

TEST_F(LevelPopupTest, WithoutProgressOnlyLevelOneIsOpenAndALockedTapOnlyShakesAndRattles) {
    Open();
    EXPECT_EQ(Shows(1), "");
    for (int level = 2; level <= LEVEL_ICONS; ++level) EXPECT_EQ(Shows(level), "L") << level;
    // A baseline, because Plays() looks two seconds back and may still count sounds from before
    // the tap.
    const int clicks = Plays("Button_18_Pack2");
    auto* rt = Icon(2).GetComponent<engine::RectTransform>();
    const float restX = rt->anchoredPosition.x;
    Tap(2);
    Tick();
    EXPECT_EQ(Plays("Button_18_Pack2"), clicks);  // no button sound
    EXPECT_EQ(Plays("Locked"), 1);
    EXPECT_TRUE(Icon(2).GetComponent<LevelIconScript>()->Shaking());
    EXPECT_FALSE(Icon(3).GetComponent<LevelIconScript>()->Shaking());
    float widest = 0;
    // Thirty frames of 1/60 s make half a second, by which time the shake has to be over. The
    // widest offset is kept because a single frame may catch the icon near its rest position.
    for (int i = 0; i < 30; ++i) {
        Tick();
        widest = std::max(widest, std::fabs(rt->anchoredPosition.x - restX));
    }
    EXPECT_GT(widest, 5.0f);  // canvas units: a visible shake
    EXPECT_FALSE(Icon(2).GetComponent<LevelIconScript>()->Shaking());
    EXPECT_EQ(Mgr().GameInfo, nullptr);
    EXPECT_EQ(eng->ActiveScene(), "MenuScene");
    EXPECT_TRUE(Popups().IsOpen("LevelPopup"));
}

// A level opens when the one before it is won. Level 3 is open because level 2 is won; its own
// "false" does not lock it, but keeps level 4 locked.
TEST_F(LevelPopupTest, PadlocksAndStarsFollowTheStoredProgress) {
    Store("Status_1", "true");
    Store("Stars_1", "3");
    Store("Status_2", "true");
    Store("Stars_2", "2");
    Store("Status_3", "false");  // played and lost
    Store("Stars_3", "0");
    Open();
    EXPECT_EQ(Shows(1), "***");
    EXPECT_EQ(Shows(2), "**.");
    EXPECT_EQ(Shows(3), "");   // open, never won: no star pictures
    for (int level = 4; level <= LEVEL_ICONS; ++level) EXPECT_EQ(Shows(level), "L") << level;  // level 3 not won
}

// The tile's colour says its state (won, next to play, locked), and its number shows whatever the
// state: nothing drawn after the number covers it.
TEST_F(LevelPopupTest, TheNextLevelToPlayIsMarkedAndEveryNumberShows) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> stored;
        int next;  // 0: none
    };
    const Case cases[] = {
        {"no progress", {}, 1},
        {"two won", {{"Status_1", "true"}, {"Stars_1", "3"}, {"Status_2", "true"}, {"Stars_2", "1"}}, 3},
        {"the next one lost", {{"Status_1", "true"}, {"Stars_1", "2"}, {"Status_2", "false"}, {"Stars_2", "0"}}, 2},
        // A store edited by hand: the lowest open level not won.
        {"a gap", {{"Status_1", "true"}, {"Stars_1", "2"}, {"Status_3", "true"}, {"Stars_3", "2"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the engine makes the next Open() build a new one, which is the only moment the
        // queued values are written.
        eng.reset();
        // Queued values are not cleared between cases but written again in order, so the last one
        // for a key stands. "no progress" therefore has to come first, and "a gap" still carries
        // the "false" for level 2 from the case before it.
        for (const auto& [key, value] : c.stored) Store(key, value);
        Open();
        for (int level = 1; level <= LEVEL_ICONS; ++level) {
            engine::SceneObject& icon = Icon(level);
            ASSERT_NE(icon.Find("Next"), nullptr);
            ASSERT_NE(icon.Find("Won"), nullptr);
            // In "a gap" levels 1 and 3 are won, so 2 and 4 are both open and not won; the mark
            // belongs to 2, the lower one.
            EXPECT_EQ(icon.Find("Next")->ActiveSelf(), level == c.next) << level;
            EXPECT_EQ(icon.Find("Won")->ActiveSelf(), LevelPopup::IsLevelWon(level)) << level;
            EXPECT_EQ(LevelPopup::IsNextToPlay(level), level == c.next) << level;
            engine::SceneObject* number = icon.Find("Number");
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->GetComponent<engine::Text>()->text, std::to_string(level));
            const engine::Rect digits = number->GetComponent<engine::RectTransform>()->ScreenRect();
            const auto& siblings = icon.Children();
            const auto at = std::find(siblings.begin(), siblings.end(), number) - siblings.begin();
            for (auto i = at + 1; i < static_cast<decltype(at)>(siblings.size()); ++i) {
                engine::SceneObject* later = siblings[static_cast<size_t>(i)];
                // An inactive sibling, or one without a rectangle, draws nothing that could cover
                // the number.
                if (!later->ActiveSelf() || !later->GetComponent<engine::RectTransform>()) continue;
                EXPECT_FALSE(later->GetComponent<engine::RectTransform>()->ScreenRect().Overlaps(digits))
                    << level << ": " << later->name << " covers the number";
            }
        }
    }
}

TEST_F(LevelPopupTest, StarCountsAsStored) {
    struct Case {
        const char* stored;
        const char* shows;
    };
    // Level 1 is won in each case, so three star pictures show whatever the count. The count is
    // held to 0 to 3: "7" fills three, "-2" fills none, and the spaces around " 2 " do not matter.
    const Case cases[] = {{"0", "..."}, {"1", "*.."}, {"3", "***"}, {"7", "***"}, {"-2", "..."}, {" 2 ", "**."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        eng.reset();
        Store("Status_1", "true");
        Store("Stars_1", c.stored);
        Open();
        EXPECT_EQ(Shows(1), c.shows);
        EXPECT_EQ(Shows(2), "");
    }
}

// The comparison is exact in case and spacing: "False" and "false " both count as won, while
// "false" and an empty value keep level 2 locked.
TEST_F(LevelPopupTest, AnyStoredStatusButFalseOrEmptyOpensTheNextLevel) {
    struct Case {
        const char* stored;
        const char* next;  // what level 2 shows
    };
    const Case cases[] = {{"true", ""}, {"false", "L"}, {"", "L"},   {"TRUE", ""}, {"False", ""},
                          {"1", ""},    {"0", ""},      {" ", ""}, {"false ", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.stored + "'");
        eng.reset();
        Store("Status_1", c.stored);
        Open();
        EXPECT_EQ(Shows(2), c.next);
        EXPECT_EQ(LevelPopup::IsLevelOpen(2), std::string(c.next).empty());
    }
}

// A count that is not a number is taken as zero and logged. Opening the next level depends on the
// status alone.
TEST_F(LevelPopupTest, AWonLevelWithoutAStarCountShowsNoStarsEarnedAndSaysWhy) {
    Store("Status_1", "true");
    Store("Stars_1", "two");
    Open();
    EXPECT_EQ(Shows(1), "...");
    EXPECT_TRUE(log.Contains("\"Stars_1\" holds 'two'", LogLevel::Warning));
    EXPECT_EQ(Shows(2), "");  // the next level is open all the same
}

TEST_F(LevelPopupTest, OpeningLevelOneLoadsTheGameWithItsSettings) {
    Open();
    // No frame passes between this count and the next, so no older sound can drop out of the two
    // seconds and the difference comes from the tap alone.
    const int clicks = Plays("Button_18_Pack2");
    Tap(1);
    EXPECT_FALSE(Popups().IsPopupActive());
    EXPECT_EQ(Plays("Button_18_Pack2"), clicks + 2);  // the start at 2.0 and the close at 3.0
    Tick();  // the load takes effect at the end of the frame
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
    ASSERT_NE(Mgr().GameInfo, nullptr);
    EXPECT_EQ(Mgr().GameInfo->gameMode, GameMode::LevelMode);
    EXPECT_EQ(Mgr().GameInfo->levelID, 1);
    EXPECT_TRUE(Mgr().GameInfo->starTimes);
}

// Unlike Tap(), this goes through the input system, so the button reacts while a frame is running.
// Level 2 is open because level 1 is stored as won.
TEST_F(LevelPopupTest, AnOpenLevelStartsInsideAFrameAsAFingerWouldStartIt) {
    Store("Status_1", "true");
    Store("Stars_1", "1");
    Open();
    engine::SceneObject& icon = Icon(2);
    // A finger on the icon: down and up over it, one frame each.
    const engine::Vec2 centre = icon.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    eng->input().PressFinger(0, centre);
    Tick();
    eng->input().ReleaseFinger(0, centre);
    Tick();
    EXPECT_EQ(eng->ActiveScene(), "GameplayScene");
    ASSERT_NE(Mgr().GameInfo, nullptr);
    EXPECT_EQ(Mgr().GameInfo->levelID, 2);
}

TEST_F(LevelPopupTest, ReopeningScrollsBackToTheStart) {
    LevelPopup& popup = Open();
    popup.content->anchoredPosition = {0, 640};
    popup.Clicked(0);
    UntilPutAway(popup);
    EXPECT_FALSE(Popups().IsPopupActive());
    Menu().StartGame();
    // Read without a frame in between, so the scroll position has to be reset by the opening
    // itself and not by a later update.
    EXPECT_EQ(popup.content->anchoredPosition.x, 0.0f);
    EXPECT_EQ(popup.content->anchoredPosition.y, 0.0f);
    EXPECT_EQ(Popup<LevelPopup>("LevelPopup"), &popup);  // the same copy
}

}  // namespace
