// Zooming the field with two fingers through the real input path, then playing on at that zoom.
#include <cmath>
#include <optional>
#include <string>

#include "E2eFixture.h"
#include "game/config/SavedGame.h"
#include "game/gameplay/DragCamera.h"
#include "game/gameplay/ObjectScript.h"

namespace varrow_e2e {
namespace {

using com::tarnwick::varrow::gameplay::ObjectScript;

class E2eZoom : public E2eTest {
protected:
    // Starts a classic game and waits until taps count.
    void Begin() {
        StartGame("classic");
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
        TapButton("StartGamePopup", "Play");
        ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable && OpenPopup().empty(); }, 3));
    }
    engine::Vec2 ScreenOf(const ObjectScript& o) {
        const engine::Vec3 p = Eng().MainCamera()->WorldToScreenPoint(o.transform().Position());
        return {p.x, p.y};
    }
    bool ClearOfUi(engine::Vec2 s, float margin) {
        return s.x > margin && s.y > margin && s.x < Eng().ScreenWidth() - margin && s.y < Eng().ScreenHeight() - margin &&
               Eng().ui().RaycastAll(s).empty();
    }
    // A copy of the current target on screen, well clear of the HUD and the screen's edges,
    // dragging the field toward the nearest copy until one is.
    ObjectScript* VisibleTarget(float margin) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            ObjectScript* nearest = nullptr;
            float best = 1e9f;
            const engine::Vec2 mid{Eng().ScreenWidth() * 0.5f, Eng().ScreenHeight() * 0.5f};
            for (const auto& c : *Game()->objectGenerator->ActiveObjects().Find(Game()->CurrentTarget())) {
                if (!c || c->sceneObject().DestroyPending()) continue;
                if (ClearOfUi(ScreenOf(*c), margin)) return c.Get();
                const float d = (ScreenOf(*c) - mid).Length();
                if (d < best) best = d, nearest = c.Get();
            }
            if (!nearest) return nullptr;
            engine::Vec2 step = mid - ScreenOf(*nearest);
            if (step.Length() > 200) step = step.Normalized() * 200;
            touches->Drag(touches->NextFrame(), mid, mid + step, 8);
            Tick(12);
        }
        return nullptr;
    }
};

TEST_F(E2eZoom, APinchToTheLimitThenATapFindsTheCopyUnderTheFinger) {
    Begin();
    auto* camera = Game()->camera;
    ASSERT_EQ(camera->Zoom(), 1.0f);
    ObjectScript* copy = VisibleTarget(120);
    ASSERT_NE(copy, nullptr) << "no copy of the target could be brought on screen";
    engine::Ref<ObjectScript> held = copy;
    const float clockBefore = Clock().timeRemaining;
    const int findsBefore = Game()->clickedCorrectObjectCount;

    // Two fingers on either side of the copy spread apart: 1x to the 2.5x limit.
    const engine::Vec2 at = ScreenOf(*copy);
    const int start = touches->NextFrame();
    touches->Press(start, at + engine::Vec2{-30, -10}, 0);
    touches->Press(start, at + engine::Vec2{30, 10}, 1);
    for (int i = 1; i <= 10; ++i) {
        const float spread = 1.0f + 0.25f * static_cast<float>(i);  // to 3.5x the first distance
        touches->Move(start + i, at + engine::Vec2{-30, -10} * spread, 0);
        touches->Move(start + i, at + engine::Vec2{30, 10} * spread, 1);
    }
    touches->Release(start + 12, at + engine::Vec2{30, 10} * 3.5f, 1);
    touches->Release(start + 13, at + engine::Vec2{-30, -10} * 3.5f, 0);
    Tick(16);
    EXPECT_FLOAT_EQ(camera->Zoom(), 2.5f);
    // The pinch was neither a find nor a miss.
    EXPECT_EQ(Game()->clickedCorrectObjectCount, findsBefore);
    EXPECT_GE(Clock().timeRemaining, clockBefore);
    EXPECT_LT(Clock().timeRemaining, clockBefore + 1.0f);
    ASSERT_TRUE(held) << "the copy went away during the pinch";

    // The copy stayed under the fingers' middle (the view kept inside the field may shift it).
    const engine::Vec2 now = ScreenOf(*copy);
    ASSERT_TRUE(ClearOfUi(now, 10)) << "the copy left the field's visible part: " << now.x << "," << now.y;
    // A tap a few pixels off its centre: the hit circle is the same size on screen, so it lands.
    touches->Tap(touches->NextFrame(), now + engine::Vec2{3, -2});
    Tick(4);
    EXPECT_EQ(Game()->clickedCorrectObjectCount, findsBefore + 1);
    EXPECT_FALSE(held) << "a find removes the copy tapped";
    EXPECT_LT(Clock().timeRemaining, clockBefore + 2.0f);  // no miss penalty
}

TEST_F(E2eZoom, TheFieldCanBePannedAtTheLimitAndANewGameStartsAtOne) {
    Begin();
    auto* camera = Game()->camera;
    for (int i = 0; i < 8; ++i) {
        Eng().input().PressKey(engine::Key::Plus);
        Tick();
    }
    ASSERT_FLOAT_EQ(camera->Zoom(), 2.5f);
    const engine::Vec3 before = Eng().MainCamera()->transform().Position();
    const engine::Vec2 mid{Eng().ScreenWidth() * 0.5f, Eng().ScreenHeight() * 0.5f};
    touches->Drag(touches->NextFrame(), mid, mid + engine::Vec2{-100, 0}, 5);
    Tick(8);
    const float ppu = Eng().MainCamera()->PixelsPerUnit();
    // The view follows the 100 px less the tap threshold's 20, as at 1x.
    EXPECT_NEAR(Eng().MainCamera()->transform().Position().x - before.x, 80 / ppu, 1e-3f);

    // Leave through the return popup and start again: 1x.
    engine::SceneObject* back = Eng().FindByName("Return");
    ASSERT_NE(back, nullptr);
    touches->Tap(touches->NextFrame(), back->GetComponent<engine::RectTransform>()->ScreenRect().Center());
    Tick(4);
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    TapButton("ReturnPopup", "Leave");
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "MenuScene"; }, 5));
    StartGame("classic");
    EXPECT_EQ(Game()->camera->Zoom(), 1.0f);
}

// The - key zooms out until the whole field, every picture included, shows in the part of the
// window the HUD leaves clear, and no further; a tap on a copy there is still a find. In a
// portrait and a landscape window.
TEST_F(E2eZoom, TheMinusKeyZoomsOutUntilTheWholeFieldShowsAndATapThereStillFinds) {
    for (const engine::Vec2 window : {engine::Vec2{540, 960}, engine::Vec2{1280, 720}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(window.x)) + "x" + std::to_string(static_cast<int>(window.y)));
        TearDown();
        SetUp();
        Eng().SetScreenSize(static_cast<int>(window.x), static_cast<int>(window.y));
        Begin();
        auto* camera = Game()->camera;
        for (int i = 0; i < 12; ++i) {
            Eng().input().PressKey(engine::Key::Minus);
            Tick();
        }
        const float floor = camera->Zoom();
        EXPECT_LT(floor, 1.0f);
        EXPECT_FLOAT_EQ(floor, camera->MinZoom());
        const engine::Rect clear = camera->ClearViewRect();
        const auto& info = *Game()->gameInfo;
        const float slack = 0.02f;  // world units
        EXPECT_LE(clear.x, -info.width / 2 + slack);
        EXPECT_GE(clear.x + clear.w, info.width / 2 - slack);
        EXPECT_LE(clear.y, -info.height / 2 + slack);
        EXPECT_GE(clear.y + clear.h, info.height / 2 - slack);
        // Every copy on the field is in that clear part.
        for (const auto& id : Game()->objectGenerator->ActiveObjects().Keys())
            for (const auto& c : *Game()->objectGenerator->ActiveObjects().Find(id))
                if (c && !c->sceneObject().DestroyPending())
                    EXPECT_TRUE(clear.Contains(c->transform().Position().xy())) << id;
        // A drag moves the whole view no further than the field allows.
        const engine::Vec2 mid{Eng().ScreenWidth() * 0.5f, Eng().ScreenHeight() * 0.5f};
        touches->Drag(touches->NextFrame(), mid, mid + engine::Vec2{-150, 120}, 6);
        Tick(10);
        const engine::Rect afterDrag = camera->ClearViewRect();
        EXPECT_LE(afterDrag.x, -info.width / 2 + slack);
        EXPECT_GE(afterDrag.y + afterDrag.h, info.height / 2 - slack);

        // Another press changes nothing.
        Eng().input().PressKey(engine::Key::Minus);
        Tick();
        EXPECT_FLOAT_EQ(camera->Zoom(), floor);

        // A copy of the target, tapped where it shows: a find, no miss.
        const int findsBefore = Game()->clickedCorrectObjectCount;
        const float clockBefore = Clock().timeRemaining;
        ObjectScript* copy = nullptr;
        for (const auto& c : *Game()->objectGenerator->ActiveObjects().Find(Game()->CurrentTarget()))
            if (c && !c->sceneObject().DestroyPending() && ClearOfUi(ScreenOf(*c), 4)) copy = c.Get();
        ASSERT_NE(copy, nullptr) << "no copy of the target shows at the widest view";
        engine::Ref<ObjectScript> held = copy;
        touches->Tap(touches->NextFrame(), ScreenOf(*copy));
        Tick(4);
        EXPECT_EQ(Game()->clickedCorrectObjectCount, findsBefore + 1);
        EXPECT_FALSE(held);
        EXPECT_LT(Clock().timeRemaining, clockBefore + 2.0f);
        EXPECT_GT(Clock().timeRemaining, clockBefore - 2.0f);
    }
}

// The saved game keeps a zoomed-out view in its record as it kept any other ("camera x y zoom"),
// and a game continued after the app went away shows the field at that zoom again.
TEST_F(E2eZoom, AZoomedOutViewIsSavedAndComesBackWithTheGame) {
    Begin();
    for (int i = 0; i < 3; ++i) {
        Eng().input().PressKey(engine::Key::Minus);
        Tick();
    }
    const float zoom = Game()->camera->Zoom();
    ASSERT_LT(zoom, 1.0f);
    Eng().SetPaused(true);  // the app goes to the background: the record is written
    Tick(5);
    const std::string record = prefs().GetString(com::tarnwick::varrow::config::SavedGame::GAME_IN_PLAY_PREFS);
    std::string why;
    const auto saved = com::tarnwick::varrow::config::SavedGame::Decode(record, why);
    ASSERT_TRUE(saved) << why;
    EXPECT_FLOAT_EQ(saved->zoom, zoom);

    touches.reset();
    eng.reset();
    LocalAdService::SetDefaultMode(LocalAdService::Mode::Instant);
    app::GamePlan plan;
    plan.scene = "MenuScene";
    ASSERT_EQ(app::StartGame(Eng(), plan), "");
    ASSERT_TRUE(WaitForPopup("ContinuePopup", 2));
    TapButton("ContinuePopup", "Continue");
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "GameplayScene"; }, 3));
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    EXPECT_FLOAT_EQ(Game()->camera->Zoom(), zoom);
}

}  // namespace
}  // namespace varrow_e2e
