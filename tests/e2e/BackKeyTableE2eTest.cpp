// The back key on every screen, one row each, pressed as the desktop backend delivers it (an SDL
// Escape key event through the SDL backend's pump):
//
//   screen                          the back key
//   menu, phone or page             nothing
//   menu, desktop                   a one-line notice; a second press within 2 s quits
//   level map, settings, achievements   closes it
//   continue popup                  closes it as "not now": the saved game is kept
//   start popup                     closes it as Play does: the game starts
//   in play                         the pause popup
//   pause popup                     resumes
//   won popup, lost popup           leaves as their Menu button does, counting towards an advert
//   an advert on screen             closes it as its close button does (no reward)
//   a popup opening or closing      waits for the end of the animation, then applies, once
#include <functional>
#include <memory>
#include <string>

#include "E2eFixture.h"
#include "SdlInput.h"
#include "game/gameplay/SlowHint.h"
#include "kit/util/AdOverlay.h"

namespace varrow_e2e {
namespace {

class BackKeyTable;

struct Row {
    const char* screen;
    std::function<void(BackKeyTable&)> reach;  // brings the game to the screen
    std::function<void(BackKeyTable&)> check;  // after one back key and the frames it takes
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.screen; }

class BackKeyTable : public E2eTest, public ::testing::WithParamInterface<Row> {
public:
    // What the rows use of the fixture.
    using E2eTest::Clock;
    using E2eTest::Coins;
    using E2eTest::Eng;
    using E2eTest::Game;
    using E2eTest::OpenPopup;
    using E2eTest::prefs;
    using E2eTest::RunUntil;
    using E2eTest::StartGame;
    using E2eTest::TapButton;
    using E2eTest::Tick;
    using E2eTest::WaitForPopup;

    void SetUp() override {
        E2eTest::SetUp();
        // Adverts that take their time, so one is on screen long enough to be seen and closed.
        LocalAdService::SetDefaultMode(LocalAdService::Mode::Local);
        sdl = std::make_unique<SdlInput>(Eng());
        prefs().SetInt("firstPlayHintSeen", 1);  // the first game's hint would hold the clock
    }

    void Back(int frames = 2) {
        sdl->Escape();
        Tick(frames);
    }
    void Menu() {
        app::GamePlan plan;
        plan.scene = "MenuScene";
        ASSERT_EQ(app::StartGame(Eng(), plan), "");
        Tick(30);
    }
    void TapNamed(const std::string& name) {
        engine::SceneObject* o = Eng().FindByName(name);
        ASSERT_NE(o, nullptr) << name;
        touches->Tap(touches->NextFrame(), o->GetComponent<engine::RectTransform>()->ScreenRect().Center());
        Tick(4);
    }
    void MenuPopup(const std::string& button, const std::string& popup) {
        Menu();
        TapNamed(button);
        ASSERT_TRUE(WaitForPopup(popup, 3));
    }
    void Level() {
        StartGame("level", 1);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 3));
    }
    void InPlay() {
        Level();
        TapButton("StartGamePopup", "Play");
        ASSERT_TRUE(RunUntil([&] { return Game()->InPlay() && OpenPopup().empty(); }, 3));
        Tick(30);
    }
    void RelaxedInPlay() {
        StartGame("relaxed");
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 3));
        TapButton("StartGamePopup", "Play");
        ASSERT_TRUE(RunUntil([&] { return Game()->InPlay() && OpenPopup().empty(); }, 3));
        Tick(30);
    }
    com::tarnwick::varrow::gameplay::SlowHint* Hint() { return Game()->GetComponent<com::tarnwick::varrow::gameplay::SlowHint>(); }
    bool InterstitialReady() {
        auto* ads = Manager::Instance()->Ads;
        return ads && ads->Service() && ads->Service()->IsInterstitialReady();
    }
    LocalAdService::Showing Advert() {
        auto* ads = Manager::Instance()->Ads;
        auto* local = ads ? dynamic_cast<LocalAdService*>(ads->Service()) : nullptr;
        return local ? local->NowShowing() : LocalAdService::Showing::Nothing;
    }
    // Two finished games already counted, so the next one asks for an interstitial.
    void TwoGamesCounted() {
        ASSERT_TRUE(RunUntil([&] { return InterstitialReady(); }, 6));
        Manager::Instance()->ShowAdd();
        Manager::Instance()->ShowAdd();
    }
    void ExpectMenuWithNothingOpen() {
        EXPECT_EQ(Eng().ActiveScene(), "MenuScene");
        EXPECT_EQ(OpenPopup(), "");
        EXPECT_FALSE(Eng().QuitRequested());
    }
    bool NoticeShows() {
        engine::SceneObject* n = Eng().FindByName("BackNotice");
        return n && n->ActiveInHierarchy();
    }

    std::unique_ptr<SdlInput> sdl;
    float clock = 0;
};

TEST_P(BackKeyTable, DoesWhatTheScreenSays) {
    const Row& row = GetParam();
    row.reach(*this);
    if (HasFatalFailure()) return;
    Back();
    row.check(*this);
}

const Row ROWS[] = {
    {"MenuOnAPhoneOrPage",
     [](BackKeyTable& t) { t.Menu(); },
     [](BackKeyTable& t) {
         t.Tick(30);
         t.ExpectMenuWithNothingOpen();
         EXPECT_FALSE(t.NoticeShows());
         t.Back(30);
         EXPECT_FALSE(t.Eng().QuitRequested());
     }},
    {"MenuOnADesktop",
     [](BackKeyTable& t) {
         t.Eng().SetCanQuit(true);
         t.Menu();
     },
     [](BackKeyTable& t) {
         t.ExpectMenuWithNothingOpen();
         EXPECT_TRUE(t.NoticeShows());
         EXPECT_EQ(Language::getText("backAgainToQuit"), "Press Esc again to quit");
         t.Tick(150);  // more than two seconds: the notice goes, and the next press shows it again
         EXPECT_FALSE(t.NoticeShows());
         t.Back();
         EXPECT_TRUE(t.NoticeShows());
         EXPECT_FALSE(t.Eng().QuitRequested());
         t.Tick(90);  // within two seconds of it
         t.Back(1);
         EXPECT_TRUE(t.Eng().QuitRequested());
     }},
    {"LevelMap",
     [](BackKeyTable& t) { t.MenuPopup("Levels", "LevelPopup"); },
     [](BackKeyTable& t) {
         t.Tick(40);
         t.ExpectMenuWithNothingOpen();
     }},
    {"Settings",
     [](BackKeyTable& t) { t.MenuPopup("Settings", "SettingsPopup"); },
     [](BackKeyTable& t) {
         t.Tick(40);
         t.ExpectMenuWithNothingOpen();
     }},
    {"Achievements",
     [](BackKeyTable& t) { t.MenuPopup("Achievements", "AchievementsPopup"); },
     [](BackKeyTable& t) {
         t.Tick(40);
         t.ExpectMenuWithNothingOpen();
     }},
    {"ContinuePopup",
     [](BackKeyTable& t) {
         t.InPlay();
         t.Eng().SetPaused(true);  // the app goes to the background, and is gone
         t.Eng().SetPaused(false);
         t.Eng().LoadScene("MenuScene");
         ASSERT_TRUE(t.WaitForPopup("ContinuePopup", 3));
     },
     [](BackKeyTable& t) {
         t.Tick(40);
         t.ExpectMenuWithNothingOpen();
         EXPECT_TRUE(t.prefs().HasKey("gameInPlay")) << "not now is not a new game";
     }},
    {"StartPopup",
     [](BackKeyTable& t) { t.Level(); },
     [](BackKeyTable& t) {
         t.Tick(40);
         EXPECT_EQ(t.OpenPopup(), "");
         EXPECT_TRUE(t.Game()->InPlay());
     }},
    {"InPlay",
     [](BackKeyTable& t) { t.InPlay(); },
     [](BackKeyTable& t) {
         EXPECT_TRUE(t.WaitForPopup("ReturnPopup", 2));
         EXPECT_FALSE(t.Clock().timerRunning);
     }},
    {"ARelaxedGameInPlay",
     [](BackKeyTable& t) { t.RelaxedInPlay(); },
     [](BackKeyTable& t) {
         EXPECT_TRUE(t.WaitForPopup("ReturnPopup", 2));
         EXPECT_FALSE(t.Clock().timerRunning);
         EXPECT_TRUE(t.Game()->Relaxed());
     }},
    {"InPlayWithTheHintLit",
     [](BackKeyTable& t) {
         t.InPlay();
         ASSERT_TRUE(t.Hint()->Ready());
         t.TapNamed("Hint");
         ASSERT_TRUE(t.Hint()->Active());
     },
     [](BackKeyTable& t) {
         // The back key pauses the game as in any other play; the circle waits under the popup.
         EXPECT_TRUE(t.WaitForPopup("ReturnPopup", 2));
         EXPECT_FALSE(t.Clock().timerRunning);
         EXPECT_TRUE(t.Hint()->Active());
     }},
    {"PausePopup",
     [](BackKeyTable& t) {
         t.InPlay();
         t.Back();
         ASSERT_TRUE(t.WaitForPopup("ReturnPopup", 2));
         t.clock = t.Clock().timeRemaining;
     },
     [](BackKeyTable& t) {
         t.Tick(60);
         EXPECT_EQ(t.OpenPopup(), "");
         EXPECT_TRUE(t.Game()->InPlay());
         EXPECT_LT(t.Clock().timeRemaining, t.clock - 0.5f);
     }},
    {"WonPopup",
     [](BackKeyTable& t) {
         t.InPlay();
         t.TwoGamesCounted();
         t.Game()->GameWon();
         ASSERT_TRUE(t.WaitForPopup("WonPopup", 2));
     },
     [](BackKeyTable& t) {
         ASSERT_TRUE(t.RunUntil([&] { return t.Eng().ActiveScene() == "MenuScene"; }, 3));
         EXPECT_EQ(t.Advert(), LocalAdService::Showing::Interstitial) << "the game was not counted";
     }},
    {"LostPopup",
     [](BackKeyTable& t) {
         t.InPlay();
         t.TwoGamesCounted();
         t.Clock().timeRemaining = 0.05f;
         ASSERT_TRUE(t.WaitForPopup("LostPopup", 2));
     },
     [](BackKeyTable& t) {
         ASSERT_TRUE(t.RunUntil([&] { return t.Eng().ActiveScene() == "MenuScene"; }, 3));
         EXPECT_EQ(t.Advert(), LocalAdService::Showing::Interstitial) << "the game was not counted";
     }},
    {"AnAdvertOverTheLostPopup",
     [](BackKeyTable& t) {
         t.prefs().SetFloat("coins", 1000.0f);
         t.InPlay();
         t.Clock().timeRemaining = 0.05f;
         ASSERT_TRUE(t.WaitForPopup("LostPopup", 2));
         ASSERT_TRUE(t.RunUntil([&] { return Manager::Instance()->Ads->HasRewardedVideo(); }, 5));
         t.TapButton("LostPopup", "ExtraTime");
         ASSERT_EQ(t.Advert(), LocalAdService::Showing::Rewarded);
     },
     [](BackKeyTable& t) {
         EXPECT_EQ(t.Advert(), LocalAdService::Showing::Nothing);
         t.Tick(40);
         EXPECT_EQ(t.OpenPopup(), "LostPopup") << "the back key went through the advert";
         EXPECT_EQ(t.Coins(), 1000.0f);
     }},
    {"ALevelMapStillOpening",
     [](BackKeyTable& t) {
         t.Menu();
         t.TapNamed("Levels");  // its opening animation takes 0.25 s; it is 2 frames in
         ASSERT_EQ(t.OpenPopup(), "LevelPopup");
     },
     [](BackKeyTable& t) {
         EXPECT_EQ(t.OpenPopup(), "LevelPopup") << "applied before the popup had opened";
         t.Tick(60);  // opened, then closed by the waiting press; nothing reaches the menu
         t.ExpectMenuWithNothingOpen();
     }},
    {"AStartPopupClosingAfterPlay",
     [](BackKeyTable& t) {
         t.Level();
         t.TapButton("StartGamePopup", "Play");  // closing now; the game starts when it has
         ASSERT_FALSE(t.Game()->InPlay());
     },
     [](BackKeyTable& t) {
         // The press waits for the close; then the game is in play, and it pauses it.
         EXPECT_TRUE(t.WaitForPopup("ReturnPopup", 2));
         EXPECT_FALSE(t.Clock().timerRunning);
         EXPECT_FALSE(t.Game()->clickScript->isClickable);
     }},
};

INSTANTIATE_TEST_SUITE_P(Screens, BackKeyTable, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.screen); });

}  // namespace
}  // namespace varrow_e2e
