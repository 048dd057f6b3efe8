// The achievements list on the menu: every row can be brought into view by a finger's drag (fast,
// slow, from the gap between rows, in either language) and by the mouse wheel, and a fling glides.
#include <string>

#include "E2eFixture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/gameplay/AchievementToast.h"
#include "game/popup/ResultText.h"

namespace varrow_e2e {
namespace {

class AchievementsList : public E2eTest {
protected:
    void OpenList(const std::string& language) {
        Eng();
        Language::SetLanguage(language);
        app::GamePlan plan;
        plan.scene = "MenuScene";
        ASSERT_EQ(app::StartGame(Eng(), plan), "");
        Tick(30);
        engine::SceneObject* button = Eng().FindByName("Achievements");
        ASSERT_NE(button, nullptr);
        touches->Tap(touches->NextFrame(), button->GetComponent<engine::RectTransform>()->ScreenRect().Center());
        ASSERT_TRUE(WaitForPopup("AchievementsPopup", 3));
        view = PopupController::Existing()->GetPopup("AchievementsPopup")->sceneObject().GetComponentInChildren<engine::ScrollRect>();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(Rows().size(), 20u);
    }
    std::vector<engine::SceneObject*> Rows() { return view->content->sceneObject().Children(); }
    engine::Rect ViewRect() { return view->GetComponent<engine::RectTransform>()->ScreenRect(); }
    // Whether row n (1-based) shows whole inside the list's view.
    bool RowShows(int n) {
        const engine::Rect r = Rows()[static_cast<size_t>(n - 1)]->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect v = ViewRect();
        return r.y >= v.y - 0.5f && r.y + r.h <= v.y + v.h + 0.5f;
    }
    // A point in the gap under some row in the lower part of the view, at the middle of its width.
    engine::Vec2 GapLowInTheView() {
        const engine::Rect v = ViewRect();
        for (engine::SceneObject* row : Rows()) {
            const engine::Rect r = row->GetComponent<engine::RectTransform>()->ScreenRect();
            if (r.y > v.y + v.h * 0.05f && r.y < v.y + v.h * 0.45f) return {v.Center().x, r.y - 3};
        }
        return v.Center() - engine::Vec2{0, v.h * 0.4f};
    }

    engine::ScrollRect* view = nullptr;
};

struct DragCase {
    const char* what;
    const char* language;
    bool fromGap;
    int steps;  // frames the finger takes for one drag up of 80 % of the view
};

class AchievementsListDrag : public AchievementsList, public ::testing::WithParamInterface<DragCase> {};

TEST_P(AchievementsListDrag, DragsBringTheLastRowIntoView) {
    const DragCase c = GetParam();
    OpenList(c.language);
    EXPECT_TRUE(RowShows(1));
    EXPECT_FALSE(RowShows(20));
    for (int drag = 0; drag < 12 && !RowShows(20); ++drag) {
        const engine::Vec2 from = c.fromGap ? GapLowInTheView() : ViewRect().Center() - engine::Vec2{0, ViewRect().h * 0.4f};
        const engine::Vec2 to = from + engine::Vec2{0, ViewRect().h * 0.8f};
        // Lifted after a rest, so the list does not glide on: each drag's own travel counts.
        touches->DragPath(touches->NextFrame(), {from, from + (to - from) * 0.5f, to, to, to, to, to, to, to, to, to, to},
                          std::max(1, c.steps / 2));
        Tick(12 * std::max(1, c.steps / 2) + 30);
        if (drag == 0) {
            EXPECT_FALSE(RowShows(1)) << c.what << ": one drag moved nothing";
        }
    }
    EXPECT_TRUE(RowShows(20)) << c.what;
    EXPECT_EQ(OpenPopup(), "AchievementsPopup");
}

INSTANTIATE_TEST_SUITE_P(Kinds, AchievementsListDrag,
                         ::testing::Values(DragCase{"fast", "en", false, 2}, DragCase{"slow", "en", false, 40},
                                           DragCase{"from the gap between rows", "en", true, 8},
                                           DragCase{"in Turkish", "tr", false, 8}),
                         [](const auto& info) { return std::string(info.param.fromGap ? "Gap" : "") + info.param.language +
                                                       std::to_string(info.param.steps); });

TEST_F(AchievementsList, TheWheelScrollsToTheLastRowAndBack) {
    OpenList("en");
    int turns = 0;
    for (; turns < 100 && !RowShows(20); ++turns) {
        Eng().input().ScrollWheel(ViewRect().Center(), -1);  // toward the user: further down the list
        Tick();
    }
    EXPECT_TRUE(RowShows(20));
    EXPECT_GT(turns, 3);
    for (int n = 0; n < 100 && !RowShows(1); ++n) {
        Eng().input().ScrollWheel(ViewRect().Center(), 1);
        Tick();
    }
    EXPECT_TRUE(RowShows(1));
}

TEST_F(AchievementsList, AFlingGlidesOnAfterTheFingerLifts) {
    OpenList("en");
    const engine::Vec2 from = ViewRect().Center();
    touches->Drag(touches->NextFrame(), from, from + engine::Vec2{0, 200}, 4);
    Tick(6);
    const float atRelease = view->content->anchoredPosition.y;
    Tick(20);
    EXPECT_GT(view->content->anchoredPosition.y, atRelease + 20);
}

// A game that wins achievements says so over its end popup, one banner each; the list then
// shows how far every achievement counted over games has come.
TEST_F(AchievementsList, AWonAchievementShowsABannerAndTheListShowsProgress) {
    StartGame("level", 1);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    AddPlayer();
    std::vector<std::string> banners;  // the names shown, in order
    ASSERT_TRUE(RunUntil([&] { return OpenPopup() == "WonPopup"; }, 60, [&] {
        if (engine::SceneObject* b = Eng().FindByName("AchievementToast"))
            if (const std::string name = b->Find("Name")->GetComponent<engine::Text>()->text; banners.empty() || banners.back() != name)
                banners.push_back(name);
    }));
    // The first level won quickly and without a power-up: three achievements, a banner each, in
    // the table's order, shown over the won popup.
    auto* toast = Eng().FindObjectsOfType<com::tarnwick::varrow::gameplay::AchievementToast>().at(0);
    ASSERT_TRUE(RunUntil([&] { return toast->Pending().empty(); }, 10, [&] {
        if (engine::SceneObject* b = Eng().FindByName("AchievementToast"))
            if (const std::string name = b->Find("Name")->GetComponent<engine::Text>()->text; banners.empty() || banners.back() != name)
                banners.push_back(name);
    }));
    EXPECT_EQ(banners, (std::vector<std::string>{"First Steps", "Sharp Eyes", "Unaided"}));
    const int finds = games.at(0).finds;

    OpenList("en");
    auto progressOf = [&](int row) {
        return Rows()[static_cast<size_t>(row - 1)]->Find("Progress")->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(progressOf(1), "");  // judged on one game
    EXPECT_EQ(progressOf(4), "1/10");
    EXPECT_EQ(progressOf(5), std::to_string(finds) + "/100");
    const float taken = StoredFloat("Marathon_time_PlayerStatus");
    EXPECT_EQ(progressOf(6), com::tarnwick::varrow::popup::ResultText::Clock(taken) + "/30:00");
    EXPECT_EQ(progressOf(15), "0/100");  // "more than 99", counted from the next whole number
    EXPECT_EQ(progressOf(16), std::to_string(finds) + "/100");
    EXPECT_EQ(progressOf(11), "0:00/10:00");  // counted down from 0 by the classic games' time
}

}  // namespace
}  // namespace varrow_e2e
