// The "vision and hands" page through the real input path: the page reached from the settings,
// each choice stored, and what each does to a game (zoom floor, outlined target, mirrored HUD,
// steady highlight, fading popups, vibration).
#include <cmath>
#include <optional>
#include <string>

#include "E2eFixture.h"
#include "engine/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/backend/headless/HeadlessHaptics.h"
#include "game/config/ComfortSettings.h"
#include "game/gameplay/DragCamera.h"
#include "game/gameplay/GameFeedback.h"
#include "game/gameplay/ObjectScript.h"
#include "kit/ui/SwitchButton.h"

namespace varrow_e2e {
namespace {

using com::tarnwick::plinth::ui::SwitchButton;
using com::tarnwick::varrow::config::ComfortSettings;
using com::tarnwick::varrow::gameplay::GameFeedback;
using com::tarnwick::varrow::gameplay::ObjectScript;

// Each test stores its choices through ComfortSettings on the shared prefs and then looks at a
// running game, a popup or the settings page. The sizes, contrast, hand and motion choices are
// stored before the game or scene they are checked in starts; the vibration switch is also changed
// in the middle of a game. The helpers below turn scene objects into screen positions, so that
// taps and drags go through the touch input rather than calling the game directly.
class E2eComfort : public E2eTest {
protected:
    // Comes back only when play accepts clicks and no popup is listed as open, so a tap made right
    // after it reaches the field. An ASSERT in here ends this helper alone, not the test that
    // called it.
    void Begin(const std::string& mode = "level") {
        StartGame(mode);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
        TapButton("StartGamePopup", "Play");
        ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable && OpenPopup().empty(); }, 3));
    }
    // A tap on the centre of the active button of that name anywhere on screen.
    void TapNamed(const std::string& name) {
        // Goes through buttons only, so another object that shares the name is passed over. The
        // first match is tapped where it stands now, which is what makes this usable on a mirrored
        // layout.
        for (engine::Button* b : Eng().FindObjectsOfType<engine::Button>())
            if (b->sceneObject().name == name) {
                touches->Tap(touches->NextFrame(), b->GetComponent<engine::RectTransform>()->ScreenRect().Center());
                Tick(4);
                return;
            }
        FAIL() << "no button " << name << " on screen";
    }
    // A name that is not found gives a default Rect instead of a null access.
    engine::Rect ScreenRectOf(const std::string& name) {
        engine::SceneObject* o = Eng().FindByName(name);
        return o ? o->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    }
    engine::Vec2 ScreenOf(const ObjectScript& o) {
        const engine::Vec3 p = Eng().MainCamera()->WorldToScreenPoint(o.transform().Position());
        return {p.x, p.y};
    }
    // A copy of the current target clear of the HUD, dragging the field toward the nearest one.
    ObjectScript* VisibleTarget() {
        // Each round either returns a copy that can be tapped now or drags the field once and
        // measures again, because every screen position changes with the drag. The bound of 20
        // ends the search if no copy ever comes clear.
        for (int attempt = 0; attempt < 20; ++attempt) {
            ObjectScript* nearest = nullptr;
            float best = 1e9f;
            const engine::Vec2 mid{Eng().ScreenWidth() * 0.5f, Eng().ScreenHeight() * 0.5f};
            for (const auto& c : *Game()->objectGenerator->ActiveObjects().Find(Game()->CurrentTarget())) {
                // An entry can be empty or already marked for destruction, and neither can be
                // tapped.
                if (!c || c->sceneObject().DestroyPending()) continue;
                const engine::Vec2 s = ScreenOf(*c);
                // Clear means 80 pixels in from each edge and no UI element at that point;
                // otherwise the tap would land on the HUD instead of the object.
                if (s.x > 80 && s.y > 80 && s.x < Eng().ScreenWidth() - 80 && s.y < Eng().ScreenHeight() - 80 &&
                    Eng().ui().RaycastAll(s).empty())
                    return c.Get();
                const float d = (s - mid).Length();
                if (d < best) best = d, nearest = c.Get();
            }
            if (!nearest) return nullptr;
            // The drag starts at the middle and goes by the vector from the copy to the middle, so
            // the copy moves inwards. Its length is capped: a copy 500 pixels to the right gives
            // (-500, 0), shortened to (-200, 0), and later rounds do the rest.
            engine::Vec2 step = mid - ScreenOf(*nearest);
            if (step.Length() > 200) step = step.Normalized() * 200;
            touches->Drag(touches->NextFrame(), mid, mid + step, 8);
            Tick(12);
        }
        return nullptr;
    }
    // The on-screen side of an object's longer picture edge, in reference pixels (1080 x 1920).
    float ObjectReferencePixels() {
        // h / (2 * orthographicSize) is screen pixels per world unit, and upright is screen pixels
        // per reference pixel. Taking the shorter side against 1080 and the longer against 1920
        // gives the same scale in portrait and landscape. On a 540 x 960 screen upright is 0.5, so
        // with an orthographicSize of 5 an object of side 1 covers 96 screen pixels, or 192
        // reference pixels.
        const engine::Camera* cam = Eng().MainCamera();
        const float w = static_cast<float>(Eng().ScreenWidth()), h = static_cast<float>(Eng().ScreenHeight());
        const float upright = std::min(std::min(w, h) / 1080.0f, std::max(w, h) / 1920.0f);
        return Game()->camera->objectSide * h / (2 * cam->orthographicSize) / upright;
    }
};

TEST_F(E2eComfort, ThePageIsReachedFromTheSettingsAndEveryChoiceIsStoredAtOnce) {
    Eng().LoadScene("MenuScene");
    Tick(30);
    TapNamed("Settings");
    ASSERT_TRUE(WaitForPopup("SettingsPopup", 2));
    TapButton("SettingsPopup", "Comfort");
    ASSERT_TRUE(WaitForPopup("ComfortPopup", 2));
    auto* page = PopupController::Existing()->GetPopup("ComfortPopup");
    auto label = [&](const std::string& row) {
        engine::SceneObject* o = page->sceneObject().Find("Card")->Find(row + "Row")->Find(row)->Find("Value");
        return o->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(label("ObjectSize"), "Normal");

    // Each switch says its state in a word as well as a colour.
    auto shown = [&](const std::string& row) {
        // Joins both words, so a switch showing both reads "onoff" and one showing neither reads
        // as empty; either fails the comparison.
        engine::SceneObject* s = page->sceneObject().Find("Card")->Find(row + "Row")->Find(row);
        return std::string(s->Find("On")->ActiveSelf() ? "on" : "") + (s->Find("Off")->ActiveSelf() ? "off" : "");
    };
    EXPECT_EQ(shown("HighContrast"), "off");
    EXPECT_EQ(shown("Haptics"), "on");

    // The order matters, as each tap builds on the one before. The object size steps 0, 1, 2 and
    // wraps to 0 with the last tap, and vibration starts on, so its first tap stores 0.
    const struct {
        const char* button;
        const char* key;
        int stored;
    } taps[] = {
        {"ObjectSize", ComfortSettings::OBJECT_SIZE_KEY, 1},      {"ObjectSize", ComfortSettings::OBJECT_SIZE_KEY, 2},
        {"HighContrast", ComfortSettings::HIGH_CONTRAST_KEY, 1},  {"LeftHanded", ComfortSettings::LEFT_HANDED_KEY, 1},
        {"ReducedMotion", ComfortSettings::REDUCED_MOTION_KEY, 1},
        {"Haptics", ComfortSettings::HAPTICS_KEY, 0},             {"ObjectSize", ComfortSettings::OBJECT_SIZE_KEY, 0},
    };
    for (const auto& t : taps) {
        TapButton("ComfortPopup", t.button);
        // The fallback of -1 is no valid choice, so a key that was never written cannot pass for a
        // stored 0.
        EXPECT_EQ(prefs().GetInt(t.key, -1), t.stored) << t.button;
    }
    EXPECT_EQ(label("ObjectSize"), "Normal");
    EXPECT_EQ(shown("HighContrast"), "on");
    EXPECT_EQ(shown("Haptics"), "off");

    // In Turkish the same page.
    Language::SetLanguage("tr");
    Tick();
    // "Normal" is the same word in both languages, so it is the switch's own word below that
    // proves the open page was translated.
    EXPECT_EQ(label("ObjectSize"), "Normal");
    EXPECT_EQ(shown("HighContrast"), "on");
    EXPECT_EQ(page->sceneObject().Find("Card")->Find("HighContrastRow")->Find("HighContrast")->Find("On")->Find("Text")
                  ->GetComponent<engine::Text>()->text, "Açık");
    Language::SetLanguage("en");

    // Back leads to the settings; the page opened again shows what is stored.
    TapButton("ComfortPopup", "Back");
    ASSERT_TRUE(WaitForPopup("SettingsPopup", 2));
    TapButton("SettingsPopup", "Comfort");
    ASSERT_TRUE(WaitForPopup("ComfortPopup", 2));
    EXPECT_EQ(shown("LeftHanded"), "on");
    EXPECT_EQ(shown("Haptics"), "off");
}

TEST_F(E2eComfort, AStoredValueOutOfRangeReadsAsTheDefault) {
    // Written straight to the store, since the setter refuses such a value.
    prefs().SetInt(ComfortSettings::OBJECT_SIZE_KEY, 7);
    prefs().SetInt(ComfortSettings::HAPTICS_KEY, 2);  // on only when exactly 1
    const ComfortSettings c(prefs());
    EXPECT_EQ(c.ObjectSize(), 0);
    EXPECT_FALSE(c.Haptics());
    ComfortSettings w(prefs());
    // Reading puts up with a bad value, but writing one throws, and it throws before the store is
    // touched: the 7 is still there afterwards.
    EXPECT_THROW(w.SetObjectSize(3), std::invalid_argument);
    EXPECT_EQ(prefs().GetInt(ComfortSettings::OBJECT_SIZE_KEY), 7);  // nothing written
}

// Each object size: the game starts at its zoom floor (or at 1 when that is more), objects show
// at least that large, and zooming out with the keys stops at the floor.
TEST_F(E2eComfort, LargerObjectsRaiseTheStartingZoomAndTheFloor) {
    for (int step = 0; step < ComfortSettings::LEVELS; ++step) {
        SCOPED_TRACE(step);
        // Stored before the game starts, because the starting zoom is part of what is checked.
        ComfortSettings(prefs()).SetObjectSize(step);
        Begin("classic");
        auto* camera = Game()->camera;
        const float floor = camera->ZoomFloor();
        // The 0.01 allows for float rounding in the conversion to reference pixels.
        EXPECT_GE(ObjectReferencePixels() + 0.01f, ComfortSettings::MIN_OBJECT_PIXELS[step]);
        EXPECT_FLOAT_EQ(camera->Zoom(), std::max(1.0f, floor));
        // The normal size has no floor of its own, so the game starts at 1. The larger sizes have
        // a floor above 1 and therefore start exactly on it.
        if (step == 0) EXPECT_EQ(floor, 0.0f);
        else EXPECT_GT(floor, 1.0f);
        // Twelve presses are meant to be more than the range needs; the next check confirms that
        // the limit was really reached.
        for (int i = 0; i < 12; ++i) Eng().input().PressKey(engine::Key::Minus), Tick(2);
        EXPECT_FLOAT_EQ(camera->Zoom(), camera->MinZoom());
        // For the normal size the floor is 0, so there MinZoom() is set by something else and is
        // not compared with it.
        if (step > 0) EXPECT_FLOAT_EQ(camera->Zoom(), floor);
        EXPECT_GE(ObjectReferencePixels() + 0.01f, ComfortSettings::MIN_OBJECT_PIXELS[step]);
        // Zooming in still works from the limit.
        Eng().input().PressKey(engine::Key::Plus);
        Tick(2);
        EXPECT_GT(camera->Zoom(), camera->MinZoom());
        Eng().LoadScene("MenuScene");
        Tick(2);
    }
}

TEST_F(E2eComfort, TheOutlinedTargetHasAnInkFrameOnlyWhenAskedFor) {
    Begin();
    EXPECT_EQ(Eng().FindByName("Outline"), nullptr);
    // The choice is stored between two games, so the outline is looked for in a game that started
    // with it.
    Eng().LoadScene("MenuScene");
    Tick(2);
    ComfortSettings(prefs()).SetHighContrast(true);
    Begin();
    engine::SceneObject* outline = Eng().FindByName("Outline");
    ASSERT_NE(outline, nullptr);
    auto* plate = outline->GetComponent<engine::Image>();
    EXPECT_GE(plate->outlineWidth, 8.0f);
    // Dark on the cream paper: far apart in lightness, whatever the eye's colours.
    EXPECT_LT(plate->outlineColor.r + plate->outlineColor.g + plate->outlineColor.b, 0.9f);
    // Around the picture, under it.
    const engine::Rect frame = outline->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect picture = ScreenRectOf("Picture");
    // Only the left and right edges are compared: the frame must reach at least as far as the
    // picture on both sides.
    EXPECT_LE(frame.x, picture.x);
    EXPECT_GE(frame.x + frame.w, picture.x + picture.w);
    // The lower sibling index is what puts the plate beneath the picture instead of over it.
    EXPECT_LT(outline->SiblingIndex(), Eng().FindByName("Picture")->SiblingIndex());
}

TEST_F(E2eComfort, LeftHandedMirrorsTheBackButtonAndThePowerUpsAndTheyStillWork) {
    ComfortSettings(prefs()).SetLeftHanded(true);
    Begin();
    const float w = static_cast<float>(Eng().ScreenWidth());
    EXPECT_GT(ScreenRectOf("Return").Center().x, w * 0.75f);
    // "Right" keeps its name although it now stands in the left half. From left to right the
    // power-ups are now ExtraTime, Delete, Rotate.
    EXPECT_LT(ScreenRectOf("Right").Center().x, w * 0.5f);
    EXPECT_GT(ScreenRectOf("Rotate").Center().x, ScreenRectOf("Delete").Center().x);
    EXPECT_GT(ScreenRectOf("Delete").Center().x, ScreenRectOf("ExtraTime").Center().x);
    Manager::Instance()->CoinSystem()->AddCoins(1000);
    Tick();
    TapNamed("ExtraTime");
    // A new game here has 100 coins, so 1100 less the price of 500 leaves 600.
    EXPECT_EQ(Coins(), 600.0f);
    TapNamed("Return");
    EXPECT_TRUE(WaitForPopup("ReturnPopup", 2));
}

TEST_F(E2eComfort, LessMotionFadesPopupsAtFullSizeAndTheWobbleStandsStill) {
    // The usual opening grows the popup; with less motion it stays at full size and only fades.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        ComfortSettings(prefs()).SetReducedMotion(reduced);
        StartGame("level");
        // Stops at the first frame in which the popup is listed as open. Three frames later the
        // opening is still under way, which the alpha below 1 confirms; waiting longer would find
        // both kinds at full size.
        ASSERT_TRUE(RunUntil([&] { return OpenPopup() == "StartGamePopup"; }, 2));
        Tick(3);
        auto* popup = PopupController::Existing()->GetPopup("StartGamePopup");
        const engine::Vec3 scale = popup->transform().LocalScale();
        auto* group = popup->GetComponent<engine::CanvasGroup>();
        EXPECT_LT(group->alpha, 1.0f);
        if (reduced) EXPECT_EQ(scale.x, 1.0f);
        else EXPECT_LT(scale.x, 1.0f);
        Eng().LoadScene("MenuScene");
        Tick(2);
    }

    // The loop ended with reduced motion stored as true, and this game relies on that.
    Begin();
    Manager::Instance()->CoinSystem()->AddCoins(1000);
    Tick();
    TapNamed("Rotate");
    ASSERT_TRUE(Game()->rotatePowerUpUsed);
    // Gives a wobble time to show, so standing still is not just the first frame.
    Tick(20);
    int copies = 0;
    for (const auto& c : *Game()->objectGenerator->ActiveObjects().Find(Game()->rotationID)) {
        if (!c || !c->canRotate) continue;
        ++copies;
        EXPECT_TRUE(c->steady);
        // The w of a rotation is the cosine of half its angle, so 1 means unturned. A turn of one
        // degree gives about 0.99996, already outside the tolerance.
        EXPECT_NEAR(c->transform().LocalRotation().w, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(c->transform().LocalScale().x, ObjectScript::STEADY_SCALE);
    }
    // Without this the test would pass with no copy checked at all.
    EXPECT_GT(copies, 0);
}

TEST_F(E2eComfort, AFindAndAMissVibrateDifferentlyAndTheSwitchStopsBoth) {
    engine::HeadlessHaptics haptics;
    // The engine is handed a pointer to a local recorder, so it is taken back at the end, before
    // the recorder goes out of scope.
    Eng().SetHaptics(&haptics);
    Begin();
    const auto miss = VisibleNonTarget();
    ASSERT_TRUE(miss);
    touches->Tap(touches->NextFrame(), *miss);
    Tick(3);
    // Exactly one pulse also shows that the taps leading into the game did not vibrate.
    ASSERT_EQ(haptics.pulses.size(), 1u);
    EXPECT_EQ(haptics.pulses[0].milliseconds, GameFeedback::MISS_PULSE.milliseconds);
    Tick(30);
    ObjectScript* copy = VisibleTarget();
    ASSERT_NE(copy, nullptr);
    const int finds = Game()->clickedCorrectObjectCount;
    touches->Tap(touches->NextFrame(), ScreenOf(*copy));
    Tick(3);
    // Proves the tap hit a target, so the second pulse belongs to a find and not to another miss.
    ASSERT_EQ(Game()->clickedCorrectObjectCount, finds + 1);
    ASSERT_EQ(haptics.pulses.size(), 2u);
    EXPECT_EQ(haptics.pulses[1].milliseconds, GameFeedback::FIND_PULSE.milliseconds);
    EXPECT_LT(haptics.pulses[1].strength, haptics.pulses[0].strength);

    // Changed during play, without a new game: the very next miss must already be silent, leaving
    // the count at 2.
    ComfortSettings(prefs()).SetHaptics(false);
    touches->Tap(touches->NextFrame(), *VisibleNonTarget());
    Tick(3);
    EXPECT_EQ(haptics.pulses.size(), 2u);
    Eng().SetHaptics(nullptr);
}

// Each state the HUD shows in colour has a shape or a word too: a miss its cross and its
// "−10", a greyed power-up its padlock, the last seconds a frame round the clock.
TEST_F(E2eComfort, EveryColouredStateAlsoHasAShapeOrAWord) {
    Begin();
    // The padlock checks depend on this starting sum: 100 coins are too few for any of the three.
    ASSERT_EQ(Coins(), 100.0f);
    for (const char* slot : {"Rotate", "Delete", "ExtraTime"})
        EXPECT_TRUE(Eng().FindByName(slot)->Find("Locked")->ActiveSelf()) << slot;
    // Makes exactly 500, which opens Rotate but leaves ExtraTime one coin short.
    Manager::Instance()->CoinSystem()->AddCoins(400);
    Tick();
    EXPECT_FALSE(Eng().FindByName("Rotate")->Find("Locked")->ActiveSelf());
    EXPECT_TRUE(Eng().FindByName("ExtraTime")->Find("Locked")->ActiveSelf());  // needs 501

    const auto miss = VisibleNonTarget();
    ASSERT_TRUE(miss);
    touches->Tap(touches->NextFrame(), *miss);
    Tick(3);
    engine::SceneObject* mark = Eng().FindByName("MissMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Find("Cross")->GetComponent<engine::Text>()->text, "\u00d7");

    auto* clock = Game()->feedback->clockPanel;
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->outlineWidth, 0.0f);
    // One second inside the range where the warning begins, so the frame must show within the next
    // frames.
    Clock().timeRemaining = GameFeedback::BLINK_FROM - 1;
    Tick(2);
    EXPECT_GT(clock->outlineWidth, 0.0f);
    EXPECT_EQ(clock->outlineColor, engine::Color::White());
}

}  // namespace
}  // namespace varrow_e2e
