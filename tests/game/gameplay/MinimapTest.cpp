// The minimap in the HUD's corner: the field and the view on it, a tap that moves the view there,
// the hint's circle on it, and the setting that hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/RectTransform.h"
#include "game/config/Config.h"
#include "game/gameplay/Minimap.h"
#include "game/gameplay/SlowHint.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

using namespace varrow_test;

class MinimapTest : public GameplayTest {
protected:
    void Begin(bool play = true) {
        frameDt = 0;
        SetLevel({{"apple", 2}, {"cat", 2}}, 120, 300, 18, 23);
        LoadGame();
        map = eng->FindObjectOfType<gp::Minimap>();
        ASSERT_NE(map, nullptr);
        if (play) Play();
        Frames(1);
    }
    engine::Rect MapRect() const { return map->map->GetComponent<engine::RectTransform>()->ScreenRect(); }
    gp::Minimap* map = nullptr;
};

TEST_F(MinimapTest, ShowsTheWholeFieldAndTheViewOnItOnlyInPlay) {
    Begin(false);
    EXPECT_FALSE(map->map->ActiveSelf()) << "not under the start popup";
    Play();
    Frames(1);
    ASSERT_TRUE(map->map->ActiveSelf());
    // The field keeps its shape on the map, and the view's rectangle is where the camera is.
    const engine::Rect field = map->field->ScreenRect();
    EXPECT_NEAR(field.w / field.h, 18.0f / 23.0f, 0.01f);
    const engine::Rect clear = dragCamera->ClearViewRect();
    const engine::Rect view = map->view->ScreenRect();
    const engine::Vec2 low = map->WorldToScreen({std::max(clear.x, gm->minX), std::max(clear.y, gm->minY)});
    EXPECT_NEAR(view.x, low.x, 0.5f);
    EXPECT_NEAR(view.y, low.y, 0.5f);
    EXPECT_LE(view.x + view.w, field.x + field.w + 0.5f);
}

TEST_F(MinimapTest, ATapOnTheMapMovesTheViewThere) {
    Begin();
    const engine::Vec2 wanted{gm->maxX - 2, gm->maxY - 3};
    const engine::Vec2 at = map->WorldToScreen(wanted);
    ASSERT_TRUE(MapRect().Contains(at));
    const int finds = gm->clickedCorrectObjectCount;
    const float clock = timer->timeRemaining;
    TapScreen(at);
    // As near as the camera's range lets it come.
    const engine::Rect range = dragCamera->Range();
    const engine::Vec2 expected{std::clamp(wanted.x, range.x, range.x + range.w), std::clamp(wanted.y, range.y, range.y + range.h)};
    EXPECT_NEAR(camera->transform().Position().x, expected.x, 1e-3f);
    EXPECT_NEAR(camera->transform().Position().y, expected.y, 1e-3f);
    // A tap on the map is no tap on the field.
    EXPECT_EQ(gm->clickedCorrectObjectCount, finds);
    EXPECT_FLOAT_EQ(timer->timeRemaining, clock);
    EXPECT_EQ(CountSound("Button_9_Pack2"), 0);
}

// The field's tap threshold holds on the map too: a finger that wobbles less taps it, one that
// travels further pans the field with the finger and moves the view nowhere else.
struct MapFinger {
    const char* name;
    engine::Vec2 travel;  // pixels
    bool taps;
};

class MinimapFingerTest : public MinimapTest, public ::testing::WithParamInterface<MapFinger> {};

TEST_P(MinimapFingerTest, OnlyAFingerWithinTheTapThresholdTapsTheMap) {
    const MapFinger& c = GetParam();
    Begin();
    ASSERT_GT(gp::ClickScript::TapThreshold(eng->input()), 12.0f);
    ASSERT_LT(gp::ClickScript::TapThreshold(eng->input()), 30.0f);
    const engine::Vec2 end = map->WorldToScreen({gm->maxX - 2, gm->maxY - 3});
    const engine::Vec2 at = end - c.travel;
    ASSERT_TRUE(MapRect().Contains(at));
    ASSERT_TRUE(MapRect().Contains(end));
    eng->input().PressFinger(0, at);
    Frames(1);
    eng->input().MoveFinger(0, end);
    Frames(1);
    const engine::Vec3 beforeRelease = camera->transform().Position();
    eng->input().ReleaseFinger(0);
    Frames(2);
    const engine::Vec3 now = camera->transform().Position();
    if (c.taps) {
        const engine::Vec2 wanted = map->ScreenToWorld(end);
        const engine::Rect range = dragCamera->Range();
        EXPECT_NEAR(now.x, std::clamp(wanted.x, range.x, range.x + range.w), 1e-3f);
        EXPECT_NEAR(now.y, std::clamp(wanted.y, range.y, range.y + range.h), 1e-3f);
    } else {
        EXPECT_TRUE(dragCamera->Panned());
        EXPECT_FLOAT_EQ(now.x, beforeRelease.x) << "the release jumped the view to the map's point";
        EXPECT_FLOAT_EQ(now.y, beforeRelease.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Fingers, MinimapFingerTest,
                         ::testing::Values(MapFinger{"Wobble10px", {8, -6}, true}, MapFinger{"Drag30px", {30, 0}, false}),
                         [](const ::testing::TestParamInfo<MapFinger>& i) { return std::string(i.param.name); });

TEST_F(MinimapTest, AfterAHintItShowsWhereTheCircleIs) {
    Begin();
    auto* hint = gm->GetComponent<gp::SlowHint>();
    EXPECT_FALSE(map->spot->sceneObject().ActiveSelf());
    InFrame([hint] { hint->Use(); });
    ASSERT_TRUE(hint->Active());
    Frames(1);
    ASSERT_TRUE(map->spot->sceneObject().ActiveSelf());
    const engine::Vec2 c = map->WorldToScreen(hint->Centre());
    EXPECT_NEAR(map->spot->ScreenRect().Center().x, c.x, 0.5f);
    EXPECT_NEAR(map->spot->ScreenRect().Center().y, c.y, 0.5f);
}

TEST_F(MinimapTest, ACopyInAFieldCornerComesOutFromUnderTheCornerParts) {
    Begin();
    const engine::Rect content = generator->ContentRect({gm->minX, gm->minY, gm->maxX - gm->minX, gm->maxY - gm->minY});
    const engine::Rect hint = eng->FindByName("Hint")->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect mapRect = MapRect();
    // As far toward each bottom corner as the camera goes: the objects' area rises clear of the
    // button on the left and of the map on the right.
    dragCamera->LookAt({gm->minX, gm->minY});
    EXPECT_GE(ScreenOf({content.x, content.y}).y, hint.y + hint.h - 0.5f);
    dragCamera->LookAt({gm->maxX, gm->minY});
    EXPECT_GE(ScreenOf({content.x + content.w, content.y}).y, mapRect.y + mapRect.h - 0.5f);
}

TEST_F(MinimapTest, TheSettingHidesIt) {
    StartManager();
    vc::Config::Instance()->SetMinimapShown(false);
    EXPECT_EQ(eng->prefs().GetInt(vc::Config::MINIMAP_PREFS, -1), 0);
    Begin();
    EXPECT_FALSE(map->map->ActiveSelf());
    vc::Config::Instance()->SetMinimapShown(true);
    EXPECT_EQ(eng->prefs().GetInt(vc::Config::MINIMAP_PREFS, -1), 1);
}

}  // namespace
