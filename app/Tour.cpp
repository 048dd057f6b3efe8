#include "app/Tour.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/AutoPlayer.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "game/config/Config.h"
#include "game/gameplay/DragCamera.h"
#include "game/gameplay/ObjectGenerator.h"
#include "game/gameplay/ObjectScript.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "kit/popup/PopupController.h"
#include "kit/util/Language.h"
#include "kit/util/LocalAdService.h"

namespace app {

namespace {
constexpr int FINGER = 0;
}

void Tour::Start() { StartTask(Run()); }

void Tour::Shot(const std::string& name) {
    ++shots;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", shots);
    if (screenshot) screenshot(prefix + name);
}

bool Tour::Tap(const std::string& buttonName) {
    for (engine::Button* b : engine().FindObjectsOfType<engine::Button>()) {
        if (b->sceneObject().name != buttonName || !b->IsInteractable()) continue;
        const engine::Vec2 at = b->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        engine().input().PressFinger(FINGER, at);
        engine().input().ReleaseFinger(FINGER, at);
        return true;
    }
    engine::Log::Error("Tour: no button '" + buttonName + "' on screen");
    failed = true;
    return false;
}

bool Tour::TapMinimap(float u, float v) {
    for (engine::Button* b : engine().FindObjectsOfType<engine::Button>()) {
        if (b->sceneObject().name != "Minimap") continue;
        const engine::Rect r = b->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Vec2 at{r.x + r.w * u, r.y + r.h * v};
        engine().input().PressFinger(FINGER, at);
        engine().input().ReleaseFinger(FINGER, at);
        return true;
    }
    engine::Log::Error("Tour: no minimap on screen");
    failed = true;
    return false;
}

bool Tour::TapMiss() {
    using com::tarnwick::varrow::manager::Manager;
    Manager* m = Manager::Instance();
    auto* gm = m ? m->GameManager.Get() : nullptr;
    engine::Camera* cam = engine().MainCamera();
    if (gm && cam && gm->gameInfo && gm->gameInfo->correctObjects) {
        const std::string& target = gm->CurrentTarget();
        const auto& objects = gm->objectGenerator->ActiveObjects();
        for (const std::string& id : objects.Keys()) {
            if (id == target) continue;
            for (const auto& o : *objects.Find(id)) {
                if (!o || o->sceneObject().DestroyPending()) continue;
                const engine::Vec3 p = cam->WorldToScreenPoint(o->transform().Position());
                const engine::Vec2 at{p.x, p.y};
                // Well inside the field's visible part, so the mark shows whole.
                if (at.x < 80 || at.x > engine().ScreenWidth() - 80 || at.y < engine().ScreenHeight() * 0.3f ||
                    at.y > engine().ScreenHeight() * 0.7f || !engine().ui().RaycastAll(at).empty())
                    continue;
                bool nearTarget = false;
                for (const auto& t : *objects.Find(target))
                    nearTarget = nearTarget || (t && (t->transform().Position().xy() - o->transform().Position().xy()).Length() < 1.0f);
                if (nearTarget) continue;
                engine().input().PressFinger(FINGER, at);
                engine().input().ReleaseFinger(FINGER, at);
                return true;
            }
        }
    }
    engine::Log::Error("Tour: no object to miss on screen");
    failed = true;
    return false;
}

void Tour::ResetZoom() {
    using com::tarnwick::varrow::manager::Manager;
    Manager* m = Manager::Instance();
    if (auto* gm = m ? m->GameManager.Get() : nullptr)
        gm->camera->SetZoom(1, {engine().ScreenWidth() * 0.5f, engine().ScreenHeight() * 0.5f});
}

engine::Task Tour::Keys(engine::Key key, int presses) {
    for (int i = 0; i < presses; ++i) {
        engine().input().PressKey(key);
        engine::NextFrame next;
        co_await next;
    }
}

engine::Task Tour::Settle(float seconds) {
    engine::RealSeconds wait{seconds};
    co_await wait;
}

bool AdvertShowing() {
    using com::tarnwick::plinth::util::LocalAdService;
    auto* m = com::tarnwick::varrow::manager::Manager::Instance();
    if (!m || !m->Ads) return false;
    auto* local = dynamic_cast<LocalAdService*>(m->Ads->Service());
    return local && local->NowShowing() != LocalAdService::Showing::Nothing;
}

engine::Task Tour::WaitForNoAdvert() {
    // An advert covers the screen and takes every touch until it has played.
    while (AdvertShowing()) {
        engine::NextFrame next;
        co_await next;
    }
    engine::RealSeconds settle{0.3f};
    co_await settle;
}

engine::Task Tour::WaitForScene(std::string scene) {
    const float deadline = engine().time.time + timeoutSeconds;
    while (engine().ActiveScene() != scene && engine().time.time < deadline) {
        engine::NextFrame next;
        co_await next;
    }
}

engine::Task Tour::WaitForGameEnd(int games) {
    const float deadline = engine().time.unscaledTime + timeoutSeconds;
    while (player->gamesFinished < games && engine().time.unscaledTime < deadline) {
        engine::NextFrame next;
        co_await next;
    }
    if (player->gamesFinished < games) {
        engine::Log::Error("Tour: game " + std::to_string(games) + " did not end in time");
        failed = true;
    }
}

engine::Task Tour::ScrollListToEnd() {
    // The wheel over the open popup's list, a notch a frame, until its last row shows whole.
    auto* popups = com::tarnwick::plinth::popup::PopupController::Instance();
    auto* popup = popups && popups->ActivePopup() ? popups->GetPopup(*popups->ActivePopup()) : nullptr;
    engine::ScrollRect* list = popup ? popup->sceneObject().GetComponentInChildren<engine::ScrollRect>() : nullptr;
    if (!list || !list->content || list->content->sceneObject().Children().empty()) {
        engine::Log::Error("Tour: no list to scroll");
        failed = true;
        co_return;
    }
    auto* view = list->GetComponent<engine::RectTransform>();
    auto* last = list->content->sceneObject().Children().back()->GetComponent<engine::RectTransform>();
    for (int notch = 0; notch < 200 && last->ScreenRect().y < view->ScreenRect().y - 0.5f; ++notch) {
        engine().input().ScrollWheel(view->ScreenRect().Center(), -1);
        engine::NextFrame next;
        co_await next;
    }
    engine::RealSeconds settle{0.3f};
    co_await settle;
}

engine::Task Tour::WaitForPopup(std::string popup) {
    const float deadline = engine().time.unscaledTime + timeoutSeconds;
    for (;;) {
        auto* popups = com::tarnwick::plinth::popup::PopupController::Instance();
        if ((popups && popups->IsOpen(popup)) || engine().time.unscaledTime >= deadline) break;
        engine::NextFrame next;
        co_await next;
    }
    if (auto* popups = com::tarnwick::plinth::popup::PopupController::Instance(); !popups || !popups->IsOpen(popup)) {
        engine::Log::Error("Tour: " + popup + " did not open in time");
        failed = true;
    }
}

// Sub-steps are awaited by running them in place: each is a loop over frames.
#define TOUR_AWAIT(task)                              \
    for (engine::Task t = (task); !t.Done();) {       \
        t.Resume();                                   \
        if (t.Done()) break;                          \
        engine::Until ready{[&t] { return t.Ready(); }}; \
        co_await ready;                               \
    }

engine::Task Tour::Run() {
    player->afterWin = "stay";
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(Settle(1.0f));
    Shot("menu");

    // Settings: music and sound off, the language to Turkish.
    Tap("Settings");
    TOUR_AWAIT(Settle(0.8f));
    Shot("settings");
    Tap("Music");
    TOUR_AWAIT(Settle(0.3f));
    Tap("Sound");
    TOUR_AWAIT(Settle(0.3f));
    Tap("Next");
    TOUR_AWAIT(Settle(0.6f));
    Shot("settings-tr");
    Tap("Close");
    TOUR_AWAIT(Settle(0.8f));
    Shot("menu-tr");
    Tap("Achievements");
    TOUR_AWAIT(Settle(0.8f));
    Shot("achievements-tr");
    Tap("Close");
    TOUR_AWAIT(Settle(0.6f));
    Tap("Levels");
    TOUR_AWAIT(Settle(0.8f));
    Shot("levels-tr");
    // A first game in Turkish: its start popup and the first-play hint, under which the clock
    // waits; the first miss answers the hint and starts the clock, and misses run it out with a
    // new player's 100 coins, which cannot buy the continue.
    player->hold = true;
    Tap("Level1");
    TOUR_AWAIT(WaitForScene("GameplayScene"));
    TOUR_AWAIT(Settle(0.8f));
    Shot("level1-start-tr");
    Tap("Play");
    TOUR_AWAIT(Settle(1.2f));
    Shot("first-play-hint-tr");
    for (int miss = 0; miss < 20 && !com::tarnwick::plinth::popup::PopupController::Instance()->IsPopupActive(); ++miss) {
        TapMiss();
        TOUR_AWAIT(Settle(0.3f));
    }
    TOUR_AWAIT(WaitForPopup("LostPopup"));
    TOUR_AWAIT(Settle(1.0f));
    Shot("lost-100-coins-tr");
    Tap("Menu");
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(Settle(1.0f));
    player->hold = false;
    TOUR_AWAIT(WaitForNoAdvert());

    // Back to English, music and sound on again.
    Tap("Settings");
    TOUR_AWAIT(Settle(0.8f));
    Tap("Next");
    TOUR_AWAIT(Settle(0.3f));
    Tap("Music");
    TOUR_AWAIT(Settle(0.3f));
    Tap("Sound");
    TOUR_AWAIT(Settle(0.6f));
    Shot("settings-en");
    Tap("Close");
    TOUR_AWAIT(Settle(0.6f));
    Tap("Achievements");
    TOUR_AWAIT(Settle(0.8f));
    Shot("achievements");
    TOUR_AWAIT(ScrollListToEnd());
    Shot("achievements-end");
    Tap("Close");
    TOUR_AWAIT(Settle(0.6f));

    // Level 1 from the map, lost by misses, retried and won; on to level 2 from the won popup.
    Tap("Levels");
    TOUR_AWAIT(Settle(0.8f));
    Shot("levels");
    player->hold = true;  // the start popup stays up for its picture
    Tap("Level1");
    TOUR_AWAIT(WaitForScene("GameplayScene"));
    TOUR_AWAIT(Settle(0.8f));
    Shot("level1-start");
    // A deliberate miss (its mark and the clock's change), then the field zoomed to its limit
    // with the + key, and back.
    Tap("Play");
    TOUR_AWAIT(Settle(1.2f));
    TapMiss();
    TOUR_AWAIT(Settle(0.25f));
    Shot("miss-mark");
    TOUR_AWAIT(Settle(1.0f));
    TOUR_AWAIT(Keys(engine::Key::Plus, 5));
    TOUR_AWAIT(Settle(0.5f));
    Shot("zoomed");
    // Out with the - key as far as it goes: the whole field between the HUD's bars.
    TOUR_AWAIT(Keys(engine::Key::Minus, 12));
    TOUR_AWAIT(Settle(0.5f));
    Shot("zoomed-out");
    ResetZoom();
    TOUR_AWAIT(Settle(0.5f));
    Shot("level1-play");  // in play, before any find
    // Extra time at 100 coins: refused, and the refusal shows whole at the window's edge.
    Tap("ExtraTime");
    TOUR_AWAIT(Settle(0.3f));
    Shot("power-up-refused");
    // The free hint: its circle over the dimmed field, wide at first and closing in; the minimap
    // shows where it is, and a tap on the minimap moves the view to the field's middle.
    Tap("Hint");
    TOUR_AWAIT(Settle(1.0f));
    Shot("hint-spotlight");
    TOUR_AWAIT(Settle(9.0f));
    Shot("hint-closing");
    Tap("Minimap");
    TOUR_AWAIT(Settle(0.5f));
    Shot("minimap-tapped");
    // Misses (ten seconds each) until the clock runs out: the lost popup at 100 coins, then Retry.
    for (int miss = 0; miss < 20 && !com::tarnwick::plinth::popup::PopupController::Instance()->IsPopupActive(); ++miss) {
        TapMiss();
        TOUR_AWAIT(Settle(0.3f));
    }
    TOUR_AWAIT(WaitForPopup("LostPopup"));
    TOUR_AWAIT(Settle(1.0f));
    Shot("lost-100-coins");
    Tap("Retry");
    // Held until the new game's start popup is up, so the player never sees this loss.
    TOUR_AWAIT(Settle(0.5f));
    TOUR_AWAIT(WaitForPopup("StartGamePopup"));
    player->hold = false;
    TOUR_AWAIT(WaitForGameEnd(1));
    // The first level won: its achievements' banners over the won popup.
    TOUR_AWAIT(Settle(0.6f));
    Shot("achievement-toast");
    TOUR_AWAIT(Settle(0.4f));
    Shot("level1-end");
    // Level 2 begun with seven misses (70 of its 145 seconds), so the won popup says which star
    // was missed and by how much.
    player->hold = true;
    Tap("Next");
    TOUR_AWAIT(Settle(0.5f));
    TOUR_AWAIT(WaitForPopup("StartGamePopup"));
    TOUR_AWAIT(WaitForNoAdvert());  // the third game's end may show one
    player->hold = false;           // the player starts the game, and is held between gestures
    {
        engine::Until playing{[this] {
            using com::tarnwick::varrow::manager::Manager;
            auto* gm = Manager::Instance() ? Manager::Instance()->GameManager.Get() : nullptr;
            return gm && gm->InPlay() && player->Idle();
        }};
        co_await playing;
    }
    player->hold = true;
    TOUR_AWAIT(Settle(0.3f));
    for (int miss = 0; miss < 7; ++miss) {
        TapMiss();
        TOUR_AWAIT(Settle(0.3f));
    }
    player->hold = false;
    TOUR_AWAIT(WaitForGameEnd(2));
    TOUR_AWAIT(Settle(1.0f));
    Shot("level2-end");
    player->afterWin = "menu";
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(Settle(1.0f));

    // A classic and a timed game. The classic game is left in play as if the app had been
    // killed: the menu that opens next offers it, and it is continued to its end.
    player->afterWin = "stay";
    TOUR_AWAIT(WaitForNoAdvert());
    Tap("Classic");
    TOUR_AWAIT(WaitForScene("GameplayScene"));
    TOUR_AWAIT(Settle(3.0f));
    {
        // Between the player's gestures, so no finger stays down across the scenes.
        engine::Until idle{[this] { return player->Idle(); }};
        co_await idle;
    }
    player->hold = true;
    engine().SetPaused(true);  // the app goes to the background, and is gone
    engine().SetPaused(false);
    engine().LoadScene("MenuScene");
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(Settle(1.0f));
    Shot("continue");
    TOUR_AWAIT(Settle(0.3f));
    const std::string language = com::tarnwick::plinth::util::Language::LANGUAGE;
    com::tarnwick::plinth::util::Language::SetLanguage("tr");
    TOUR_AWAIT(Settle(0.3f));
    Shot("continue-tr");
    TOUR_AWAIT(Settle(0.3f));
    com::tarnwick::plinth::util::Language::SetLanguage(language.empty() ? "en" : language);
    TOUR_AWAIT(Settle(0.3f));
    Tap("Continue");
    TOUR_AWAIT(WaitForScene("GameplayScene"));
    TOUR_AWAIT(Settle(1.0f));
    Shot("continue-paused");
    player->hold = false;
    TOUR_AWAIT(WaitForGameEnd(3));
    TOUR_AWAIT(Settle(1.0f));
    Shot("classic-end");
    player->afterWin = "menu";
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(Settle(1.0f));
    // Timed games go on while new batches can be drawn; a player who misses now and then ends
    // one in a minute or two instead of working through every kind on the field.
    player->afterWin = "stay";
    const float missRate = player->missRate;
    player->missRate = std::max(missRate, 0.3f);
    TOUR_AWAIT(WaitForNoAdvert());
    Tap("Timed");
    TOUR_AWAIT(WaitForGameEnd(4));
    player->missRate = missRate;
    TOUR_AWAIT(Settle(1.0f));
    Shot("timed-end");
    player->afterWin = "menu";
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(Settle(1.0f));
    // A relaxed game, played with the free hint: its start popup, and its result (no clock, no
    // stars, the time taken and the finds).
    player->afterWin = "stay";
    player->useHints = true;
    player->hold = true;
    TOUR_AWAIT(WaitForNoAdvert());
    Tap("Relaxed");
    TOUR_AWAIT(WaitForScene("GameplayScene"));
    TOUR_AWAIT(Settle(0.8f));
    Shot("relaxed-start");
    // On this larger field a tap near the minimap's top-right corner takes the view there (the
    // player starts the game and is held between two of its gestures).
    player->hold = false;
    {
        engine::Until started{[this] {
            auto* m = com::tarnwick::varrow::manager::Manager::Instance();
            auto* gm = m ? m->GameManager.Get() : nullptr;
            return gm && gm->InPlay() && player->Idle();
        }};
        co_await started;
    }
    player->hold = true;
    TOUR_AWAIT(Settle(0.5f));
    TapMinimap(0.85f, 0.9f);
    TOUR_AWAIT(Settle(0.6f));
    Shot("relaxed-minimap-tapped");
    player->hold = false;
    TOUR_AWAIT(WaitForGameEnd(5));
    player->useHints = false;
    TOUR_AWAIT(Settle(1.0f));
    Shot("relaxed-end");
    player->afterWin = "menu";
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(Settle(1.0f));

    // The map after some progress.
    TOUR_AWAIT(WaitForNoAdvert());
    Tap("Levels");
    TOUR_AWAIT(Settle(0.8f));
    Shot("levels-progress");
    Tap("Close");
    TOUR_AWAIT(Settle(0.6f));

    // The progress written to a file beside the store and read back: the preview, then Replace,
    // which joins the file (the same progress) into the store and shows the menu again.
    Tap("Settings");
    TOUR_AWAIT(Settle(0.8f));
    Tap("Export");
    TOUR_AWAIT(Settle(0.3f));
    Shot("settings-exported");
    Tap("Import");
    TOUR_AWAIT(Settle(0.8f));
    Shot("import-preview");
    Tap("Replace");
    TOUR_AWAIT(Settle(1.2f));

    // A landscape window in Turkish: level 1 again, its best on the start popup, the field over
    // the whole width, the won popup with its time and best.
    if (resize) {
        Tap("Settings");
        TOUR_AWAIT(Settle(0.8f));
        Tap("Next");
        TOUR_AWAIT(Settle(0.3f));
        Tap("Close");
        TOUR_AWAIT(Settle(0.6f));
        resize(1280, 720);
        TOUR_AWAIT(Settle(0.5f));
        Shot("landscape-menu-tr");
        Tap("Levels");
        TOUR_AWAIT(Settle(0.8f));
        player->hold = true;
        Tap("Level1");
        TOUR_AWAIT(WaitForScene("GameplayScene"));
        TOUR_AWAIT(Settle(0.8f));
        Shot("landscape-start-tr");
        player->afterWin = "stay";
        player->hold = false;
        TOUR_AWAIT(Settle(1.5f));
        Shot("landscape-play-tr");
        TOUR_AWAIT(WaitForGameEnd(6));
        TOUR_AWAIT(Settle(1.0f));
        Shot("landscape-end-tr");
        player->afterWin = "menu";
        TOUR_AWAIT(WaitForScene("MenuScene"));
        TOUR_AWAIT(Settle(1.0f));
        resize(540, 960);
        TOUR_AWAIT(Settle(0.5f));
        TOUR_AWAIT(WaitForNoAdvert());
        Tap("Settings");
        TOUR_AWAIT(Settle(0.8f));
        Tap("Next");
        TOUR_AWAIT(Settle(0.3f));
        Tap("Close");
        TOUR_AWAIT(Settle(0.6f));
    }
    // The daily field: yesterday's (the game's clock set a day back, as for a player who came
    // yesterday), then today's, so the card and the calendar show a streak of two; the won
    // popup's Share before and after it copied the line.
    {
        using com::tarnwick::varrow::config::Config;
        const Config::TimePoint now = Config::Now();
        Config::SetClock([now] { return now - std::chrono::hours(24); });
        for (int day = 0; day < 2; ++day) {
            TOUR_AWAIT(WaitForNoAdvert());
            engine().LoadScene("MenuScene");  // the card reads the clock as the menu starts
            TOUR_AWAIT(WaitForScene("MenuScene"));
            TOUR_AWAIT(Settle(0.8f));
            if (day == 1) Shot("daily-card-open");
            TOUR_AWAIT(WaitForNoAdvert());
            Tap("Daily");
            TOUR_AWAIT(WaitForPopup("DailyPopup"));
            TOUR_AWAIT(Settle(0.8f));
            player->afterWin = "stay";
            const int games = player->gamesFinished;
            Tap("Play");
            TOUR_AWAIT(WaitForGameEnd(games + 1));
            TOUR_AWAIT(Settle(1.5f));
            if (day == 1) {
                Shot("daily-won");
                Tap("Share");
                TOUR_AWAIT(Settle(0.3f));
                Shot("daily-shared");
            }
            Tap("Menu");
            TOUR_AWAIT(WaitForScene("MenuScene"));
            TOUR_AWAIT(Settle(0.8f));
            Config::SetClock({});
        }
        player->afterWin = "menu";
        TOUR_AWAIT(WaitForNoAdvert());
        Shot("daily-card");
        Tap("Daily");
        TOUR_AWAIT(WaitForPopup("DailyPopup"));
        TOUR_AWAIT(Settle(0.8f));
        Shot("daily-calendar");
        Tap("Close");
        TOUR_AWAIT(Settle(0.6f));
    }

    // The back key on every screen, each picture taken after the press: the map, settings and
    // achievements closed, the menu's notice (a desktop quits at a second press), a level's start
    // popup closed into play, play paused, the pause popup resumed, the lost and won popups left
    // for the menu, and the continue popup put off.
    const auto back = [this] { engine().input().PressBack(); };
    TOUR_AWAIT(WaitForNoAdvert());
    Tap("Levels");
    TOUR_AWAIT(Settle(0.8f));
    back();
    TOUR_AWAIT(Settle(0.8f));
    Shot("back-levels");
    Tap("Settings");
    TOUR_AWAIT(Settle(0.8f));
    back();
    TOUR_AWAIT(Settle(0.8f));
    Shot("back-settings");
    Tap("Achievements");
    TOUR_AWAIT(Settle(0.8f));
    back();
    TOUR_AWAIT(Settle(0.8f));
    Shot("back-achievements");
    back();
    TOUR_AWAIT(Settle(0.4f));
    Shot("back-menu-notice");
    TOUR_AWAIT(Settle(2.5f));  // the notice goes; the next press would only show it again
    player->hold = true;
    Tap("Levels");
    TOUR_AWAIT(Settle(0.8f));
    Tap("Level1");
    TOUR_AWAIT(WaitForScene("GameplayScene"));
    TOUR_AWAIT(Settle(0.8f));
    back();
    TOUR_AWAIT(Settle(1.0f));
    Shot("back-start");
    back();
    TOUR_AWAIT(Settle(0.8f));
    Shot("back-play");
    back();
    TOUR_AWAIT(Settle(0.8f));
    Shot("back-pause");
    for (int miss = 0; miss < 20 && !com::tarnwick::plinth::popup::PopupController::Instance()->IsPopupActive(); ++miss) {
        TapMiss();
        TOUR_AWAIT(Settle(0.3f));
    }
    TOUR_AWAIT(WaitForPopup("LostPopup"));
    TOUR_AWAIT(Settle(1.0f));
    back();
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(WaitForNoAdvert());
    Shot("back-lost");
    Tap("Levels");
    TOUR_AWAIT(Settle(0.8f));
    Tap("Level1");
    TOUR_AWAIT(WaitForScene("GameplayScene"));
    player->afterWin = "stay";
    player->hold = false;
    TOUR_AWAIT(WaitForPopup("WonPopup"));
    TOUR_AWAIT(Settle(1.0f));
    back();
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(WaitForNoAdvert());
    Shot("back-won");
    Tap("Classic");
    TOUR_AWAIT(WaitForScene("GameplayScene"));
    TOUR_AWAIT(Settle(2.0f));
    {
        engine::Until idle{[this] { return player->Idle(); }};
        co_await idle;
    }
    player->hold = true;
    engine().SetPaused(true);  // gone in the background: the menu offers the game next time
    engine().SetPaused(false);
    engine().LoadScene("MenuScene");
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(WaitForPopup("ContinuePopup"));
    TOUR_AWAIT(Settle(0.8f));
    back();
    TOUR_AWAIT(Settle(0.8f));
    Shot("back-continue");
    player->hold = false;


    // The vision-and-hands page: every choice on, then level 1 with them (the largest objects,
    // the outlined target, the mirrored HUD, the wobble as a steady highlight, popups that fade).
    TOUR_AWAIT(WaitForNoAdvert());
    Tap("Settings");
    TOUR_AWAIT(Settle(0.8f));
    Tap("Comfort");
    TOUR_AWAIT(Settle(0.8f));
    Shot("comfort");
    for (const char* choice : {"ObjectSize", "ObjectSize", "HighContrast", "LeftHanded", "ReducedMotion"}) {
        Tap(choice);
        TOUR_AWAIT(Settle(0.2f));
    }
    TOUR_AWAIT(Settle(0.4f));
    Shot("comfort-on");
    Tap("Back");
    TOUR_AWAIT(Settle(0.8f));
    Tap("Close");
    TOUR_AWAIT(Settle(0.6f));
    Tap("Levels");
    TOUR_AWAIT(Settle(0.8f));
    player->hold = true;
    Tap("Level1");
    TOUR_AWAIT(WaitForScene("GameplayScene"));
    TOUR_AWAIT(Settle(0.1f));
    Shot("comfort-start-fading");
    TOUR_AWAIT(Settle(0.8f));
    Tap("Play");
    TOUR_AWAIT(Settle(1.0f));
    Shot("comfort-play");
    Tap("Rotate");
    TOUR_AWAIT(Settle(0.3f));
    {
        // The copies that stand out are brought into view for their picture.
        auto* m = com::tarnwick::varrow::manager::Manager::Instance();
        auto* gm = m ? m->GameManager.Get() : nullptr;
        const auto* copies = gm && gm->rotatePowerUpUsed ? gm->objectGenerator->ActiveObjects().Find(gm->rotationID) : nullptr;
        if (copies && !copies->empty() && copies->front()) {
            const engine::Vec3 at = copies->front()->transform().Position();
            engine::Transform& view = gm->camera->transform();
            view.SetPosition({at.x, at.y, view.Position().z});
        }
    }
    TOUR_AWAIT(Settle(0.3f));
    Shot("comfort-steady-highlight");
    TapMiss();
    TOUR_AWAIT(Settle(0.25f));
    Shot("comfort-miss");
    // Left through the mirrored back button; the game is not finished, so it counts for nothing.
    Tap("Return");
    TOUR_AWAIT(WaitForPopup("ReturnPopup"));
    TOUR_AWAIT(Settle(0.5f));
    Shot("comfort-return");
    Tap("Leave");
    TOUR_AWAIT(WaitForScene("MenuScene"));
    TOUR_AWAIT(Settle(1.0f));
    if (resize) {
        // The landscape HUD mirrored too: its columns change sides.
        resize(960, 540);
        TOUR_AWAIT(Settle(0.5f));
        Tap("Levels");
        TOUR_AWAIT(Settle(0.8f));
        Tap("Level1");
        TOUR_AWAIT(WaitForScene("GameplayScene"));
        TOUR_AWAIT(WaitForPopup("StartGamePopup"));
        TOUR_AWAIT(Settle(0.8f));
        Shot("comfort-landscape-start");
        Tap("Menu");
        TOUR_AWAIT(WaitForScene("MenuScene"));
        TOUR_AWAIT(Settle(1.0f));
        resize(540, 960);
        TOUR_AWAIT(Settle(0.5f));
    }
    player->hold = false;
    Shot("menu-end");
    // The last picture is written once its frame has been drawn: wait for it before telling.
    engine::NextFrame drawn;
    co_await drawn;
    const int unwritten = screenshotsFailed ? screenshotsFailed() : 0;
    std::string line = std::string("tour: ") + (failed ? "finished with errors (see above)" : "every screen visited") +
                       ", " + std::to_string(shots) + " screenshots";
    if (unwritten > 0) line += ", " + std::to_string(unwritten) + " of them could not be written (see above)";
    failed = failed || unwritten > 0;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    finished = true;
    engine().Quit();
}

#undef TOUR_AWAIT

}  // namespace app
