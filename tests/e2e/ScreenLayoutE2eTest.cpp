// What a player sees, checked as rules on the shipped screens: in a portrait and a landscape
// window, in English and Turkish, every element of a screen lies inside the window, the
// elements that sit side by side do not overlap, and each text fits its box as the real font
// draws it (measured by SDL_ttf, as the game draws it).
#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "engine/DrawList.h"
#include "engine/backend/sdl/SdlTextRenderer.h"
#include "engine/ui/Text.h"
#include "game/config/SavedGame.h"
#include "game/gameplay/DragCamera.h"
#include "game/popup/AchievementsPopup.h"
#include "game/popup/ContinuePopup.h"
#include "game/popup/ComfortPopup.h"
#include "game/popup/SettingsPopup.h"
#include "game/scripts/MenuUIScript.h"

namespace varrow_e2e {
namespace {

struct Shape {
    int width, height;
    const char* language;
};

std::string Name(const ::testing::TestParamInfo<Shape>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" + info.param.language;
}

class E2eScreenLayout : public E2eTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        SDL_Init(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        Eng().SetScreenSize(GetParam().width, GetParam().height);
        texts = std::make_unique<engine::SdlTextRenderer>(sdl, Eng().resources());
    }
    void TearDown() override {
        texts.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        E2eTest::TearDown();
    }

    void Menu() {
        Eng().LoadScene("MenuScene");
        Tick(2);
        Language::SetLanguage(GetParam().language);
        Tick(2);
    }
    engine::Rect RectOf(const engine::SceneObject* o) { return o->GetComponent<engine::RectTransform>()->ScreenRect(); }
    engine::SceneObject* Named(engine::SceneObject* under, const std::string& path) {
        engine::SceneObject* o = under ? under->Find(path) : Eng().FindByName(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    engine::SceneObject* PopupRoot(const std::string& popup) {
        auto* c = PopupController::Existing();
        auto* p = c ? c->GetPopup(popup) : nullptr;
        EXPECT_NE(p, nullptr) << popup;
        return p ? &p->sceneObject() : nullptr;
    }

    // Each of the named elements inside the window, and no two of them overlapping.
    void ExpectLaidOut(engine::SceneObject* under, const std::vector<std::string>& names) {
        const engine::Rect window{0, 0, static_cast<float>(Eng().ScreenWidth()), static_cast<float>(Eng().ScreenHeight())};
        std::vector<std::pair<std::string, engine::Rect>> rects;
        for (const std::string& n : names) {
            engine::SceneObject* o = Named(under, n);
            if (!o || !o->ActiveInHierarchy()) continue;
            const engine::Rect r = RectOf(o);
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= window.w + 0.5f && r.y + r.h <= window.h + 0.5f)
                << n << " leaves the window: " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            for (const auto& [other, o2] : rects) EXPECT_FALSE(r.Overlaps(o2)) << n << " overlaps " << other;
            rects.emplace_back(n, r);
        }
    }
    // Every text drawn under `under` fits its box in the game's font (a pixel of slack).
    void ExpectTextsFit(engine::SceneObject* under) {
        for (engine::Text* t : under->GetComponentsInChildren<engine::Text>()) {
            if (t->text.empty() || !t->sceneObject().ActiveInHierarchy()) continue;
            auto* rt = t->GetComponent<engine::RectTransform>();
            const engine::Rect box = rt->ScreenRect();
            const float px = t->fontSize * rt->PixelsPerUnit().y;
            const engine::Vec2 size = texts->Measure(t->text, px, t->bold, t->wrap ? box.w : 0, t->hAlign);
            EXPECT_LE(size.x, box.w + 1) << "'" << t->text << "' (" << t->sceneObject().name << ") is wider than its box";
            EXPECT_LE(size.y, box.h + 1) << "'" << t->text << "' (" << t->sceneObject().name << ") is taller than its box";
        }
    }
    void WaitOpen(const std::string& popup) { ASSERT_TRUE(WaitForPopup(popup, 2)) << popup; }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<engine::SdlTextRenderer> texts;
};

TEST_P(E2eScreenLayout, TheMenuRowStaysCentredWithOrWithoutTheGift) {
    Menu();
    const float middle = static_cast<float>(Eng().ScreenWidth()) / 2;
    ExpectLaidOut(nullptr, {"Levels", "Classic", "Timed", "Relaxed", "Settings", "Achievements", "Gift", "Coins"});
    ExpectTextsFit(Eng().FindByName("MenuCanvas"));
    engine::SceneObject* row = Named(nullptr, "BottomRow");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Named(row, "Gift")->ActiveSelf());
    EXPECT_NEAR(RectOf(row).Center().x, middle, 1.0f);
    // Paid a gift a moment ago: the button goes for a minute, and the row closes up round the centre.
    Config::Instance()->SetNextMoneyRewardAdDateTime(Config::FormatDateTime(Config::Now() + std::chrono::minutes(1)));
    Tick(2);
    ASSERT_FALSE(Named(row, "Gift")->ActiveSelf());
    const engine::Rect settings = RectOf(Named(nullptr, "Settings"));
    const engine::Rect achievements = RectOf(Named(nullptr, "Achievements"));
    EXPECT_NEAR((settings.x + achievements.x + achievements.w) / 2, middle, 1.0f);
}

TEST_P(E2eScreenLayout, TheMenuPopupsKeepTheirIconsOffTheirTitles) {
    Menu();
    auto* menu = Eng().FindObjectOfType<MenuUIScript>();
    menu->OpenSettingsPopup();
    WaitOpen("SettingsPopup");
    engine::SceneObject* settings = PopupRoot("SettingsPopup");
    ASSERT_NE(settings, nullptr);
    ExpectLaidOut(settings, {"Card/Back", "Card/Title", "Card/Close", "Card/MusicRow", "Card/SoundRow", "Card/MinimapRow",
                             "Card/LanguageRow", "Card/Comfort", "Card/ProgressRow"});
    ExpectTextsFit(settings);
    // No empty band under the last row: the card ends a margin below it.
    const engine::Rect card = RectOf(Named(settings, "Card"));
    const engine::Rect last = RectOf(Named(settings, "Card/ProgressRow"));
    const float unit = Named(settings, "Card")->GetComponent<engine::RectTransform>()->PixelsPerUnit().y;
    EXPECT_LE(last.y - card.y, 60 * unit);

    // The vision-and-hands page it leads to: its rows apart, every label and value inside its box.
    settings->GetComponent<com::tarnwick::varrow::popup::SettingsPopup>()->Clicked(
        com::tarnwick::varrow::popup::SettingsPopup::ACTION_COMFORT);
    WaitOpen("ComfortPopup");
    engine::SceneObject* comfort = PopupRoot("ComfortPopup");
    ASSERT_NE(comfort, nullptr);
    ExpectLaidOut(comfort, {"Card/Title", "Card/Close", "Card/ObjectSizeRow", "Card/HighContrastRow", "Card/LeftHandedRow",
                            "Card/ReducedMotionRow", "Card/HapticsRow", "Card/Back"});
    for (int step = 0; step < 3; ++step) {
        ExpectTextsFit(comfort);  // each object size's name in its button
        comfort->GetComponent<com::tarnwick::plinth::popup::Popup>()->Clicked(
            com::tarnwick::varrow::popup::ComfortPopup::ACTION_OBJECT_SIZE);
        Tick();
    }
    comfort->GetComponent<com::tarnwick::plinth::popup::Popup>()->Clicked(0);
    Tick(40);

    menu->OpenAchievementsPopup();
    WaitOpen("AchievementsPopup");
    engine::SceneObject* achievements = PopupRoot("AchievementsPopup");
    ASSERT_NE(achievements, nullptr);
    ExpectLaidOut(achievements, {"Card/Trophy", "Card/Title", "Card/Close", "Card/Scroll"});
    ExpectTextsFit(Named(achievements, "Card/Title"));
    achievements->GetComponent<com::tarnwick::varrow::popup::AchievementsPopup>()->Clicked(0);
    Tick(40);

    menu->StartGame();
    WaitOpen("LevelPopup");
    engine::SceneObject* levels = PopupRoot("LevelPopup");
    ASSERT_NE(levels, nullptr);
    ExpectLaidOut(levels, {"Card/Title", "Card/Close", "Card/Scroll"});
    // A locked level's number and padlock side by side.
    ExpectLaidOut(levels, {"Card/Scroll/Content/Level2/Number", "Card/Scroll/Content/Level2/Lock/Padlock"});
    ExpectTextsFit(levels);
}

TEST_P(E2eScreenLayout, TheContinueTitleKeepsClearOfTheGamesBox) {
    Menu();
    com::tarnwick::varrow::config::SavedGame saved;
    saved.mode = com::tarnwick::varrow::config::GameMode::ClassicMode;
    saved.clock = 125;
    PopupController::Instance()->Open<com::tarnwick::varrow::popup::ContinuePopup>(
        "ContinuePopup", [&](com::tarnwick::varrow::popup::ContinuePopup* p) { p->Initialize(saved); });
    WaitOpen("ContinuePopup");
    engine::SceneObject* root = PopupRoot("ContinuePopup");
    ASSERT_NE(root, nullptr);
    ExpectLaidOut(root, {"Card/Clock", "Card/Title", "Card/Game", "Card/Continue", "Card/NewGame"});
    ExpectTextsFit(root);
}

// The HUD leaves the field most of the window: bars along the short sides upright, columns
// beside the field in a landscape window. The buttons and counters never overlap; the hint's
// button and the minimap sit in the field's bottom corners, clear of the bars and columns.
TEST_P(E2eScreenLayout, TheHudLeavesTheFieldMostOfTheWindow) {
    Language::SetLanguage(GetParam().language);
    StartGame("classic");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    Tick(30);
    ExpectLaidOut(nullptr, {"Return", "Target", "Clock", "Coins", "Rotate", "Delete", "ExtraTime", "Hint", "Minimap"});
    ExpectTextsFit(Eng().FindByName("HUD"));
    const engine::Rect clear = Game()->camera->ClearScreenRect();
    const float w = static_cast<float>(Eng().ScreenWidth()), h = static_cast<float>(Eng().ScreenHeight());
    EXPECT_GE(clear.w * clear.h, 0.55f * w * h) << "the field's clear part is " << clear.w << "x" << clear.h;
    EXPECT_GE(clear.h, (w > h ? 0.95f : 0.6f) * h) << "a strip of field";
    // Every HUD button is outside that part, so it never hides a copy the camera means to show.
    for (const char* name : {"Return", "Target", "Rotate", "Delete", "ExtraTime"})
        EXPECT_FALSE(RectOf(Named(nullptr, name)).Overlaps(clear)) << name;
    // The corner parts lie over the clear part (the camera's reach uncovers what they hide), off
    // the bars, and in the bottom corners on their own sides.
    const engine::Rect bars[] = {RectOf(Named(nullptr, "TopBar")), RectOf(Named(nullptr, "PowerUps"))};
    for (const char* name : {"Hint", "Minimap"}) {
        const engine::Rect r = RectOf(Named(nullptr, name));
        EXPECT_TRUE(r.x >= clear.x - 0.5f && r.y >= clear.y - 0.5f && r.x + r.w <= clear.x + clear.w + 0.5f &&
                    r.y + r.h <= clear.y + clear.h + 0.5f)
            << name << " is not over the field's clear part: " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        for (const engine::Rect& bar : bars) EXPECT_FALSE(r.Overlaps(bar)) << name << " overlaps a HUD bar";
        EXPECT_LT(r.Center().y, clear.y + clear.h * 0.5f) << name << " is not in a bottom corner";
    }
    EXPECT_LT(RectOf(Named(nullptr, "Hint")).Center().x, w * 0.5f);
    EXPECT_GT(RectOf(Named(nullptr, "Minimap")).Center().x, w * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Windows, E2eScreenLayout,
                         ::testing::Values(Shape{540, 960, "en"}, Shape{540, 960, "tr"}, Shape{1280, 720, "en"},
                                           Shape{1280, 720, "tr"}),
                         Name);

}  // namespace
}  // namespace varrow_e2e
