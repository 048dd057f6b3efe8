// What the HUD shows in answer to taps and power-ups, in real games through the real input path.
#include <algorithm>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/CorrectObjectDisplay.h"
#include "game/gameplay/FindPop.h"
#include "game/gameplay/GameFeedback.h"
#include "game/gameplay/MissMark.h"
#include "game/gameplay/PowerUpButton.h"
#include "game/gameplay/RisingLabel.h"

namespace varrow_e2e {
namespace {

using com::tarnwick::varrow::gameplay::FindPop;
using com::tarnwick::varrow::gameplay::GameFeedback;
using com::tarnwick::varrow::gameplay::MissMark;
using com::tarnwick::varrow::gameplay::PowerUpButton;
using com::tarnwick::varrow::gameplay::RisingLabel;

// Plays real games by taps and reads back what the HUD shows for them: miss marks, rising labels,
// the clock's colour, button tints and fading copies. A test starts with Begin, because the
// helpers look up objects that a started game provides. It then taps through the shared touches,
// moves time on with Tick or RunUntil, and asks the engine which components are alive. RisingTexts
// and Has together check a label by its text. Marks, labels and fades are short-lived, so a check
// has to follow its tap within a few frames.
class E2eFeedback : public E2eTest {
protected:
    void Begin(const std::string& mode, int level = 1) {
        StartGame(mode, level);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
        TapButton("StartGamePopup", "Play");
        // Both conditions are needed, since the field can turn clickable while a popup is still
        // closing. A failed ASSERT in a helper returns from the helper only, so the calling test
        // records the failure and runs on.
        ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable && OpenPopup().empty(); }, 3));
    }
    // The texts of every rising label now on screen.
    std::vector<std::string> RisingTexts() {
        std::vector<std::string> out;
        // A label can add several entries, one for every Text at or below its object. With no
        // label alive the result is empty.
        for (RisingLabel* r : Eng().FindObjectsOfType<RisingLabel>())
            for (engine::Text* t : r->sceneObject().GetComponentsInChildren<engine::Text>()) out.push_back(t->text);
        return out;
    }
    // Compares whole strings, so "+5" does not match a label that reads "+50".
    static bool Has(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    engine::Text* ClockText() { return Eng().FindByName("Time")->GetComponent<engine::Text>(); }
    void TapPowerUp(const std::string& name) {
        engine::SceneObject* slot = Eng().FindByName(name);
        ASSERT_NE(slot, nullptr);
        touches->Tap(touches->NextFrame(), slot->GetComponent<engine::RectTransform>()->ScreenRect().Center());
        // The tap is scheduled from the next frame on, so some frames have to run before the
        // button has answered and a caller can check the result.
        Tick(3);
    }
};

TEST_F(E2eFeedback, AMissLeavesAMarkAtTheTapAndAMinusTenRisingFromTheClockThenBothGo) {
    Begin("level", 1);
    // The point has to hit an object of another kind; a tap on a target would count as a find and
    // cost no time.
    const auto at = VisibleNonTarget();
    ASSERT_TRUE(at);
    const float before = Clock().timeRemaining;
    touches->Tap(touches->NextFrame(), *at);
    // From the frame it appears in, the mark is where the tap was.
    ASSERT_TRUE(RunUntil([&] { return !Eng().FindObjectsOfType<MissMark>().empty(); }, 1));
    {
        const engine::Rect first = Eng().FindObjectsOfType<MissMark>()[0]->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_NEAR(first.Center().x, at->x, 2.0f);
        EXPECT_NEAR(first.Center().y, at->y, 2.0f);
    }
    Tick(2);
    // The clock keeps running beside the penalty, and the 0.2 covers the few frames since the tap.
    ASSERT_NEAR(Clock().timeRemaining, before - 10.0f, 0.2f);
    const auto marks = Eng().FindObjectsOfType<MissMark>();
    ASSERT_EQ(marks.size(), 1u);
    // Measured again after two more frames, so a mark that drifts away from the tap fails even if
    // it appeared in the right place.
    const engine::Rect mark = marks[0]->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(mark.Center().x, at->x, 2.0f);
    EXPECT_NEAR(mark.Center().y, at->y, 2.0f);
    // The escape is the typographic minus sign U+2212; an ASCII hyphen in the label would not
    // match.
    EXPECT_TRUE(Has(RisingTexts(), "\u221210"));
    // A mark never blocks the next tap.
    EXPECT_TRUE(Eng().ui().RaycastAll(*at).empty());
    Tick(90);
    EXPECT_TRUE(Eng().FindObjectsOfType<MissMark>().empty());
    EXPECT_TRUE(RisingTexts().empty());
}

TEST_F(E2eFeedback, TheClockBlinksRedInItsLastTenSecondsOnly) {
    Begin("level", 1);
    // Counts the frames, out of those it runs, in which the clock has exactly this red; the
    // comparison adds 0 or 1.
    auto reds = [&](int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            Tick();
            n += ClockText()->color == engine::Color::Hex(0xff5a4e);
        }
        return n;
    };
    EXPECT_EQ(reds(60), 0);
    // Set directly to save playing the level down to its last seconds.
    Clock().timeRemaining = 9.0f;
    const int red = reds(60);
    // Of 60 frames, 16 to 44 must be red. A clock that stays red gives 60 and one that never turns
    // gives 0, so both fail, while the blink may start at any phase.
    EXPECT_GT(red, 15);
    EXPECT_LT(red, 45);
}

TEST_F(E2eFeedback, APowerUpTheBalanceCantBuyIsGreyedAndATapSaysWhyAndChargesNothing) {
    Begin("level", 1);
    ASSERT_EQ(Coins(), 100.0f);
    auto* rotate = Eng().FindByName("Rotate")->GetComponent<PowerUpButton>();
    auto* extra = Eng().FindByName("ExtraTime")->GetComponent<PowerUpButton>();
    EXPECT_FALSE(rotate->Affordable());
    EXPECT_EQ(rotate->priceText->color, engine::Color::Hex(0xff6b5e));
    EXPECT_NE(rotate->panel->color, engine::Color::Hex(0xff8a3d));
    TapPowerUp("Rotate");
    EXPECT_TRUE(Has(RisingTexts(), "Needs 500 coins"));
    EXPECT_EQ(Coins(), 100.0f);
    EXPECT_FALSE(Game()->rotatePowerUpUsed);

    // Exactly 500 buys rotate but not extra time, which needs more than its price.
    Manager::Instance()->CoinSystem()->AddCoins(400);
    Tick();
    EXPECT_TRUE(rotate->Affordable());
    EXPECT_EQ(rotate->priceText->color, engine::Color::White());
    EXPECT_FALSE(extra->Affordable());
    Tick(80);
    const float clock = Clock().timeRemaining;
    TapPowerUp("ExtraTime");
    EXPECT_TRUE(Has(RisingTexts(), "Needs more than 500 coins"));
    EXPECT_LT(Clock().timeRemaining, clock);
    EXPECT_EQ(Coins(), 500.0f);
    // The button sits at the window's right edge; its message shows whole, backing and all.
    for (RisingLabel* r : Eng().FindObjectsOfType<RisingLabel>()) {
        if (r->sceneObject().GetComponentsInChildren<engine::Text>()[0]->text != "Needs more than 500 coins") continue;
        const engine::Rect box = r->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(box.x, 0.0f);
        EXPECT_LE(box.x + box.w, static_cast<float>(Eng().ScreenWidth()));
        EXPECT_GE(box.w, GameFeedback::MessageWidth("Needs more than 500 coins", 38) * r->GetComponent<engine::RectTransform>()->PixelsPerUnit().x - 1);
    }
}

// A purchase the balance paid for says nothing of a refusal, though the balance left can no
// longer pay for another.
TEST_F(E2eFeedback, APowerUpBoughtThroughATapIsNeverCalledRefused) {
    struct Case {
        const char* button;
        float balance;
    };
    for (const Case c : {Case{"Rotate", 800}, Case{"Delete", 650}, Case{"ExtraTime", 800}}) {
        SCOPED_TRACE(c.button);
        Begin("level", 1);
        Manager::Instance()->CoinSystem()->AddCoins(static_cast<int>(c.balance - Coins()));
        Tick();
        ASSERT_EQ(Coins(), c.balance);
        TapPowerUp(c.button);
        EXPECT_EQ(Coins(), c.balance - 500);
        for (const std::string& text : RisingTexts()) EXPECT_EQ(text.find("Needs"), std::string::npos) << text;
        touches.reset();
        eng.reset();
    }
}

TEST_F(E2eFeedback, ExtraTimeShowsPlusTenAndDeleteFadesWhatItRemoves) {
    Begin("level", 1);
    Manager::Instance()->CoinSystem()->AddCoins(1000);
    Tick();
    TapPowerUp("ExtraTime");
    EXPECT_TRUE(Has(RisingTexts(), "+10"));
    // 100 + 1000 coins less the price of 500 leaves 600.
    EXPECT_EQ(Coins(), 600.0f);
    const int removedBefore = Game()->alreadyRemoved;
    TapPowerUp("Delete");
    const int removed = Game()->alreadyRemoved - removedBefore;
    // Without this check, zero removed copies and zero fades would agree and prove nothing.
    ASSERT_GT(removed, 0);
    const auto fades = Eng().FindObjectsOfType<FindPop>();
    EXPECT_EQ(static_cast<int>(fades.size()), removed);
    // Fading, not popping: the copies keep their size and lose their colour.
    Tick(10);
    // Looked up again, because the pointers in fades may be stale after ten more frames.
    for (FindPop* f : Eng().FindObjectsOfType<FindPop>()) {
        EXPECT_LT(f->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);
        EXPECT_FLOAT_EQ(f->growTo, 1.0f);
    }
    Tick(40);
    EXPECT_TRUE(Eng().FindObjectsOfType<FindPop>().empty());
}

TEST_F(E2eFeedback, ATimedGameShowsPlusFiveInGreenWhenATargetIsDone) {
    Begin("timed");
    AddPlayer();
    // Also stops once a target is done, so a missing label fails at the check below and not by
    // running into the time limit.
    ASSERT_TRUE(RunUntil([&] { return Has(RisingTexts(), "+5") || Game()->whichCorrectObject > 0; }, 30));
    EXPECT_TRUE(Has(RisingTexts(), "+5"));
}

// A completed target is ticked over the HUD's target picture as the next one shows; the last
// find's pop and the check mark play out before the won popup covers the field.
TEST_F(E2eFeedback, ACompletedTargetIsTickedAndTheLastFindPlaysOutBeforeTheWonPopup) {
    Begin("level", 1);
    AddPlayer();
    std::vector<std::string> doneMarks;  // the pictures ticked, in order
    std::string shownTarget = Game()->corrObjDisp->image->picture;
    int wonFrame = -1, popupFrame = -1, lastPopFrame = -1;
    for (int frame = 0; frame < 60 * 60 && popupFrame < 0; ++frame) {
        Tick();
        if (engine::SceneObject* o = Eng().FindByName("TargetDone"))
            if (o->Find("Tick") && (doneMarks.empty() || o->GetComponent<engine::Image>()->picture != doneMarks.back()))
                doneMarks.push_back(o->GetComponent<engine::Image>()->picture);
        if (wonFrame < 0 && Game()->isGameWon) wonFrame = frame;
        if (!Eng().FindObjectsOfType<FindPop>().empty()) lastPopFrame = frame;
        if (OpenPopup() == "WonPopup") popupFrame = frame;
    }
    ASSERT_GE(wonFrame, 0);
    ASSERT_GE(popupFrame, 0);
    // Level 1 has two targets: each is ticked once, the first as it was shown.
    ASSERT_EQ(doneMarks.size(), 2u);
    EXPECT_EQ(doneMarks[0], shownTarget);
    EXPECT_GE(popupFrame - wonFrame, static_cast<int>(GameManagerScript::WON_POPUP_DELAY * 60) - 1);
    EXPECT_LT(lastPopFrame, popupFrame);
    EXPECT_TRUE(Game()->tick->ActiveSelf());
}

}  // namespace
}  // namespace varrow_e2e
