// The HUD counters: the target picture, the copies left and the coin balance.
#include <gtest/gtest.h>

#include "game/gameplay/CoinCountScript.h"
#include "game/gameplay/CorrectObjectDisplay.h"
#include "game/gameplay/FindAmountScript.h"
#include "game/gameplay/GeneralNumber.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;

struct NumberCase {
    float value;
    const char* text;
};

class GeneralNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(GeneralNumberTest, WritesTheShortestFormWithUpToSevenDigits) {
    EXPECT_EQ(gp::FormatGeneral(GetParam().value), GetParam().text);
}

// The last two rows sit on either side of the limit: 9999999 has seven digits and is written out,
// 10000000 has eight and switches to the exponent form. The 0.1f row shows the rounding, since the
// nearest float to 0.1 is slightly larger and only the limit on digits hides it.
INSTANTIATE_TEST_SUITE_P(Values, GeneralNumberTest,
                         ::testing::Values(NumberCase{5, "5"}, NumberCase{0, "0"}, NumberCase{1500, "1500"},
                                           NumberCase{1350, "1350"}, NumberCase{2.5f, "2.5"}, NumberCase{0.1f, "0.1"},
                                           NumberCase{-3, "-3"}, NumberCase{9999999, "9999999"},
                                           NumberCase{10000000, "1E+07"}));

class HudCountersTest : public GameplayTest {
protected:
    // Here textComponent is the language binder, not the Text beside it, so an amount reaches the
    // label by way of the binder. Label and binder are kept in the fixture for the tests to read;
    // a second call would point both at the new object.
    gp::FindAmountScript* Counter(const std::string& tag, bool languaged) {
        engine::Engine::BuildScope scope(*eng);
        engine::SceneObject* o = eng->CreateObject("FindAmount");
        label = o->AddComponent<engine::Text>();
        binder = o->AddComponent<com::tarnwick::plinth::ui::LanguageController>();
        binder->languageTag = tag;
        binder->languaged = languaged;
        auto* counter = o->AddComponent<gp::FindAmountScript>();
        counter->textComponent = binder;
        return counter;
    }
    gp::CoinCountScript* CoinDisplay() {
        engine::Engine::BuildScope scope(*eng);  // wired before it is enabled, as scene data is
        engine::SceneObject* o = eng->CreateObject("Coins");
        auto* counter = o->AddComponent<gp::CoinCountScript>();
        counter->textComponent = o->AddComponent<engine::Text>();
        return counter;
    }
    engine::Text* label = nullptr;
    com::tarnwick::plinth::ui::LanguageController* binder = nullptr;
};

TEST_F(HudCountersTest, TheCounterFillsItsTemplateWithTheAmount) {
    StartManager();
    auto* counter = Counter("Find [1]", true);
    counter->updateCorrObjAmount(3.0f);
    EXPECT_EQ(label->text, "Find 3");
    EXPECT_EQ(counter->corrObjFindAmount, 3.0f);
}

// Clearing swaps the template's tag for the key "empty", and nothing brings the template back. The
// later amount of 2 is stored in corrObjFindAmount, but the label cannot show it because the tag
// is still "empty".
TEST_F(HudCountersTest, ClearingShowsTheEmptyTextAndLaterAmountsRenderThatKey) {
    StartManager();
    auto* counter = Counter("Find [1]", true);
    counter->updateCorrObjAmount(3.0f);
    counter->clearCorrObjAmount();
    EXPECT_FALSE(binder->languaged);
    EXPECT_EQ(binder->languageTag, "empty");
    EXPECT_EQ(label->text, "All found");
    counter->updateCorrObjAmount(2.0f);
    EXPECT_EQ(binder->languageTag, "empty");
    EXPECT_EQ(label->text, "All found");
    EXPECT_EQ(counter->corrObjFindAmount, 2.0f);
}

TEST_F(HudCountersTest, TheTargetPictureComesFromImagesObjects) {
    auto* display = eng->CreateObject("Target")->AddComponent<gp::CorrectObjectDisplay>();
    display->image = display->sceneObject().AddComponent<engine::Image>();
    display->UpdateObjectsImage("apple");
    EXPECT_EQ(display->image->picture, "Images/objects/apple");
    // A missing picture must clear the one on show: if the old value stayed, the player would be
    // told to look for the apple while another object is wanted.
    display->UpdateObjectsImage("nosuch");
    EXPECT_TRUE(display->image->picture.empty());
    EXPECT_TRUE(log.Contains("Images/objects/nosuch"));
}

TEST_F(HudCountersTest, TheCoinDisplayFollowsEveryChangeOfTheWalletAtOnce) {
    SetCoins(1000);
    auto* display = CoinDisplay();
    EXPECT_EQ(display->coinCount, 1000.0f);
    EXPECT_EQ(display->textComponent->text, "1000");
    // No frame runs between a change of the wallet and the check of the text, so a display that
    // polled the balance once per frame would fail here. The balance goes 1000 + 350 = 1350, then
    // 1350 - 500 = 850.
    manager->CoinSystem()->AddCoins(350);
    EXPECT_EQ(display->textComponent->text, "1350");
    manager->CoinSystem()->SpendCoins(500);
    EXPECT_EQ(display->textComponent->text, "850");
    EXPECT_EQ(display->coinCount, 850.0f);
}

TEST_F(HudCountersTest, TwoCoinDisplaysFollowTheWalletAndDestroyingOneKeepsTheOther) {
    SetCoins(100);
    auto* a = CoinDisplay();
    auto* b = CoinDisplay();
    manager->CoinSystem()->AddCoins(50);
    EXPECT_EQ(a->textComponent->text, "150");
    EXPECT_EQ(b->textComponent->text, "150");
    // The listener has to go together with its display. After the first destruction the event must
    // still reach b, and after the second no listener may remain, or the next change of coins
    // would call into a destroyed component.
    eng->Destroy(&a->sceneObject());
    manager->CoinSystem()->AddCoins(50);
    EXPECT_EQ(b->textComponent->text, "200");
    EXPECT_TRUE(manager->CoinSystem()->coinsUpdated.HasListeners());
    eng->Destroy(&b->sceneObject());
    EXPECT_FALSE(manager->CoinSystem()->coinsUpdated.HasListeners());
}

TEST_F(HudCountersTest, TheGameplayHudShowsTheBalanceFromTheStart) {
    SetCoins(1500);
    SetLevel({{"apple", 2}});
    LoadGame();
    // Neither Play nor a change of coins comes before this check, so the display has to fetch the
    // balance itself while the scene loads.
    EXPECT_EQ(coinText->text, "1500");
}

}  // namespace
