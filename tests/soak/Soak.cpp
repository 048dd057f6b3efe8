// soak: many whole games in one process on one headless engine, as a long session would play
// them. Between games the driver visits the menu and its popups; the built-in player plays every
// game through the real input path: all three modes, random open levels, random miss rates,
// power-ups bought when affordable, the lost popup's continue or retry taken at random, the return popup
// opened and closed, the app sent to the background and back. Time moves only by fixed 1/60 s
// frames and every choice comes from the seed, so a run repeats exactly.
//
// At the end it checks: no error was logged, the store agrees with the summaries of the games
// played (every level's "Stars_", "Status_" and "Level_", "LastLevel", the modes' results, the
// coin balance), the store reads back the same from its file, and resident memory stays flat
// (checked after the first 100 games, which fill the caches).
//
// --real-audio plays the sounds through the SDL mixer (on SDL's dummy driver unless
// SDL_AUDIODRIVER says otherwise) instead of the recording stand-in, so the memory figures include
// the real audio path; it also checks that no music is held decoded. The device ends sounds in
// real time, so such a run is not repeatable draw for draw.
//
//   soak [GAMES] [--seed N] [--verbose] [--no-draw] [--real-audio] [--max-growth-kb KB]
// GAMES defaults to $VARROW_SOAK_GAMES, else 50. Exit status 0 when every check holds.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/config/Config.h"
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/TimerScript.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "kit/popup/PopupController.h"
#include "kit/util/Ads.h"
#include "kit/util/LocalAdService.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"

namespace {

using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::plinth::util::LocalAdService;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::manager::Manager;

constexpr float FRAME = 1 / 60.f;
constexpr int FINGER = 0;
constexpr float GAME_TIMEOUT = 900;  // game seconds one game may take before the run gives up

// Under AddressSanitizer freed memory sits in its quarantine and resident memory keeps creeping
// for reasons of its own, so there the growth is reported but only checked when a limit is given.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
constexpr bool SANITIZED = __has_feature(address_sanitizer);
#else
constexpr bool SANITIZED = false;
#endif

struct Options {
    int games = 50;
    unsigned seed = 7;
    bool verbose = false;
    bool draw = true;
    bool realAudio = false;
    long maxGrowthKb = SANITIZED ? 0 : 1024;  // resident growth allowed per 100 games after the first 100 (0: none checked)
};

// Effects decoded at the mixer's rate take about 1 MB; a track held decoded would take 10 or more.
constexpr size_t MAX_DECODED_BYTES = 4u << 20;

// The peak resident size so far (VmHWM), 0 when unknown.
long PeakResidentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

long ResidentKb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

std::string PopupOnTop() {
    auto* c = PopupController::Existing();
    return c && c->ActivePopup() ? *c->ActivePopup() : "";
}

bool AdvertShowing() {
    Manager* m = Manager::Existing();
    if (!m || !m->Ads) return false;
    auto* local = dynamic_cast<LocalAdService*>(m->Ads->Service());
    return local && local->NowShowing() != LocalAdService::Showing::Nothing;
}

// What the store should hold for one level, from the games' summaries.
struct LevelRecord {
    bool won = false;
    int bestStars = 0;
    float lastClock = 0;
};

class Soak {
public:
    explicit Soak(Options o) : options(o), rng(o.seed) {}

    int Run() {
        const std::string store = (std::filesystem::temp_directory_path() /
                                   ("varrow-soak-" + std::to_string(::getpid()) + ".sqlite"))
                                      .string();
        RemoveStore(store);
        engine::Log::Capture log;
        if (!options.verbose) engine::Log::SetQuiet(true);
        LocalAdService::SetDefaultMode(LocalAdService::Mode::Instant);
        engine::Random::Seed(options.seed);
        {
            engine::EngineConfig cfg;
            cfg.assetRoots = {VARROW_ASSETS_DIR, VARROW_GENERATED_ASSETS_DIR};
            cfg.prefsPath = store;
            engine::Engine e(cfg);
            eng = &e;
            engine::HeadlessRenderer renderer;
            engine::HeadlessAudio audio;
            audio.SetClock(&e.time);
            std::unique_ptr<engine::SdlAudio> device;
            if (options.realAudio) {
                setenv("SDL_AUDIODRIVER", "dummy", 0);
                device = std::make_unique<engine::SdlAudio>();
                if (!device->Ready()) Fail("--real-audio: the mixer does not open");
                this->device = device.get();
            }
            if (options.draw) e.SetRenderer(&renderer);
            if (device)
                e.SetAudio(device.get());
            else
                e.SetAudio(&audio);
            scenes::RegisterAll(e);
            e.LoadScene(scenes::MENU_SCENE);
            AddPlayer();

            rssSamples.push_back({0, ResidentKb()});
            while (static_cast<int>(summaries.size()) < options.games && !stopped) {
                PlaySession();
                audio.ClearRecords();  // the recording backend keeps every play; a device keeps none
                SampleMemory();
            }
            if (!stopped) CheckStore(e.prefs());
            liveStore = e.prefs().All();
            e.SetRenderer(nullptr);
            e.SetAudio(nullptr);
            this->device = nullptr;
            eng = nullptr;
        }
        CheckReopened(store);
        engine::Log::SetQuiet(false);
        CheckLog(log);
        RemoveStore(store);
        return Report();
    }

private:
    struct RssSample {
        int games;
        long kb;
    };

    // --- frames --------------------------------------------------------------------------------
    void Tick() {
        eng->Tick(FRAME);
        ++frames;
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / FRAME); i < n; ++i) {
            if (done()) return true;
            Tick();
        }
        return done();
    }
    void Settle(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / FRAME); i < n; ++i) Tick();
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    void Fail(const std::string& what) {
        failures.push_back(what);
        if (options.verbose) std::fprintf(stderr, "soak: FAIL %s\n", what.c_str());
    }

    // --- the player ------------------------------------------------------------------------------
    void AddPlayer() {
        engine::SceneObject* o = eng->CreateObject("AutoPlayer");
        eng->DontDestroyOnLoad(o);
        player = o->AddComponent<app::AutoPlayer>();
        player->thinkSeconds = 0.05f;
        player->buyPowerUps = true;
        player->pinchRate = 0.05f;  // now and then a zoom before a tap
        player->hold = true;  // the driver hands it each game
        player->onGameEnd = [this](const app::GameSummary& s) { OnGameEnd(s); };
    }

    void OnGameEnd(const app::GameSummary& s) {
        summaries.push_back(s);
        sessionOf.push_back(sessions);
        if (Manager* m = Manager::Existing(); m && m->GameManager) {
            rotateGames += m->GameManager->rotatePowerUpUsed ? 1 : 0;
            deleteGames += m->GameManager->alreadyRemoved > 0 ? 1 : 0;
        }
        if (options.verbose) std::printf("%4zu %s\n", summaries.size(), s.Line().c_str());
        if (s.stars < 0 || s.stars > 3 || (!s.won && s.stars != 0))
            Fail("game " + std::to_string(summaries.size()) + " ends with " + std::to_string(s.stars) + " stars: " + s.Line());
        if (s.mode == "relaxed" && (!s.won || s.coins != 50))
            Fail("game " + std::to_string(summaries.size()) + ": a relaxed game is always won and pays 50: " + s.Line());
        if (s.mode == "level") {
            LevelRecord& r = levels[s.level];
            r.won = r.won || s.won;
            r.bestStars = std::max(r.bestStars, s.stars);
            r.lastClock = s.clock;
        } else {
            lastModeGame[s.mode] = s;
        }
        // Each loss decides afresh whether its continue is taken.
        if (!s.won) player->takeContinue = Chance(0.4);
        // A won level may lead straight on to the next one or be played again, without the menu.
        const bool more = static_cast<int>(summaries.size()) < options.games;
        player->afterWin = "menu";
        if (s.won && s.mode == "level" && more && Chance(0.25)) player->afterWin = Chance(0.5) ? "next" : "replay";
        // A loss not continued may be tried again at once.
        player->afterLoss = !s.won && more && Chance(0.2) ? "retry" : "menu";
    }

    // --- the menu ---------------------------------------------------------------------------------
    engine::Button* FindButton(const std::string& name) {
        for (engine::Button* b : eng->FindObjectsOfType<engine::Button>())
            if (b->sceneObject().name == name && b->IsInteractable()) return b;
        return nullptr;
    }
    bool Tap(const std::string& name) {
        engine::Button* b = FindButton(name);
        if (!b) {
            Fail("no button '" + name + "' on screen (scene " + eng->ActiveScene() + ", popup '" + PopupOnTop() + "')");
            return false;
        }
        const engine::Vec2 at = b->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        eng->input().PressFinger(FINGER, at);
        eng->input().ReleaseFinger(FINGER, at);
        Tick();
        Tick();
        return true;
    }
    bool OpenPopup(const std::string& button, const std::string& popup) {
        if (!Tap(button)) return false;
        if (!RunUntil([&] { return PopupOnTop() == popup; }, 3)) {
            Fail("'" + button + "' did not open " + popup);
            return false;
        }
        Settle(0.7f);
        return true;
    }
    void ClosePopup(const std::string& popup) {
        if (!Tap("Close")) return;
        if (!RunUntil([&] { return PopupOnTop().empty(); }, 3)) Fail(popup + " did not close");
        Settle(0.3f);
    }

    bool LevelOpen(int n) {
        if (n == 1) return true;
        const std::string status = eng->prefs().GetString("Status_" + std::to_string(n - 1), "");
        return !status.empty() && status != "false";
    }

    // Scrolls the level map until the level's icon is inside its view, then taps it.
    bool TapLevel(int n) {
        const std::string name = "Level" + std::to_string(n);
        engine::SceneObject* view = eng->FindByName("Scroll");
        engine::Button* b = FindButton(name);
        if (!view || !b) {
            Fail("the level map has no scroll view or no button " + name);
            return false;
        }
        const engine::Rect viewRect = view->GetComponent<engine::RectTransform>()->ScreenRect();
        for (int attempt = 0; attempt < 20; ++attempt) {
            const engine::Rect icon = b->GetComponent<engine::RectTransform>()->ScreenRect();
            const engine::Vec2 c = icon.Center();
            if (c.y > viewRect.y + icon.h * 0.5f && c.y < viewRect.y + viewRect.h - icon.h * 0.5f) {
                eng->input().PressFinger(FINGER, c);
                eng->input().ReleaseFinger(FINGER, c);
                Tick();
                Tick();
                return true;
            }
            // Drag the content a third of the view toward the icon, then let it come to rest.
            const engine::Vec2 from = viewRect.Center();
            const float step = viewRect.h / 3 * (c.y < viewRect.y + viewRect.h / 2 ? 1.0f : -1.0f);
            eng->input().PressFinger(FINGER, from);
            Tick();
            for (int i = 1; i <= 8; ++i) {
                eng->input().MoveFinger(FINGER, from + engine::Vec2{0, step * static_cast<float>(i) / 8});
                Tick();
            }
            Settle(0.1f);  // a pause before lifting: no fling
            eng->input().ReleaseFinger(FINGER, from + engine::Vec2{0, step});
            Settle(0.3f);
        }
        Fail("level " + std::to_string(n) + "'s icon never came into the level map's view");
        return false;
    }

    // Some of the menu's popups, opened, used a little and closed.
    void VisitMenu() {
        if (Chance(0.3) && OpenPopup("Settings", "SettingsPopup")) {
            if (Chance(0.3)) Tap("Music");
            if (Chance(0.3)) Tap("Sound");
            if (Chance(0.3)) Tap(Chance(0.5) ? "Next" : "Previous");
            Settle(0.3f);
            ClosePopup("SettingsPopup");
        }
        if (Chance(0.2) && OpenPopup("Achievements", "AchievementsPopup")) ClosePopup("AchievementsPopup");
        if (Chance(0.1) && OpenPopup("Levels", "LevelPopup")) ClosePopup("LevelPopup");
        if (Chance(0.2)) {
            engine::Button* gift = FindButton("Gift");
            if (gift && gift->sceneObject().ActiveInHierarchy()) {
                Tap("Gift");
                RunUntil([] { return !AdvertShowing(); }, 5);
                Settle(0.3f);
            }
        }
    }

    // --- one session: from the menu, one game or a chain of them, back to the menu -----------------
    void PlaySession() {
        if (!RunUntil([&] { return eng->ActiveScene() == scenes::MENU_SCENE && PopupOnTop().empty() && !AdvertShowing(); }, 10)) {
            Fail("the menu did not come back (scene " + eng->ActiveScene() + ", popup '" + PopupOnTop() + "')");
            stopped = true;
            return;
        }
        Settle(0.3f);
        VisitMenu();
        ++sessions;

        // The game: levels most often, among the open ones.
        // Mostly a fair player, now and then a clumsy one who loses levels too.
        player->missRate = Chance(0.3) ? 0.0f : Chance(0.8) ? Uniform(0.0f, 0.35f) : Uniform(0.6f, 0.9f);
        player->takeContinue = Chance(0.5);
        player->useHints = Chance(0.4);  // the free hint, whenever it is ready
        player->afterWin = "menu";
        player->afterLoss = "menu";
        const int kind = Pick(0, 9);
        bool started = false;
        if (kind < 6) {
            std::vector<int> open;
            for (int n = 1; n <= scenes::LEVEL_COUNT; ++n)
                if (LevelOpen(n)) open.push_back(n);
            // Half the time the newest open level, so a long run works its way up the map.
            const int level = Chance(0.5) ? open.back() : open[static_cast<size_t>(Pick(0, static_cast<int>(open.size()) - 1))];
            if (options.verbose) std::printf("soak: level %d of %zu open\n", level, open.size());
            started = OpenPopup("Levels", "LevelPopup") && TapLevel(level);
        } else if (kind < 8) {
            started = Tap(Chance(0.75) ? "Classic" : "Relaxed");
        } else {
            // A timed game lasts while the player keeps finding; a clumsier one ends it sooner.
            player->missRate = Uniform(0.25f, 0.5f);
            started = Tap("Timed");
        }
        if (!started || !RunUntil([&] { return eng->ActiveScene() == scenes::GAMEPLAY_SCENE; }, 3)) {
            Fail("no game started from the menu");
            stopped = true;
            return;
        }

        // Played until it (and any chain of next / replay) is back at the menu.
        player->hold = false;
        const size_t before = summaries.size();
        float backAt = Chance(0.3) ? Uniform(2, 20) : -1;
        float pauseAt = Chance(0.2) ? Uniform(2, 20) : -1;
        float played = 0;
        const float limit = GAME_TIMEOUT;
        std::string seen = PopupOnTop() + "@" + eng->ActiveScene();
        if (options.verbose)
            std::printf("soak: session %d: kind %d, miss rate %.2f, continue %d, back at %.1f, pause at %.1f\n", sessions, kind,
                        static_cast<double>(player->missRate), player->takeContinue ? 1 : 0, static_cast<double>(backAt),
                        static_cast<double>(pauseAt));
        while (played < limit) {
            if (eng->ActiveScene() == scenes::MENU_SCENE) {
                // A tap already on its way when the return popup opened can land on its Leave
                // button: the game is left without an end, which is the game's rule.
                if (summaries.size() == before) ++leftEarly;
                break;
            }
            Tick();
            played += FRAME;
            if (options.verbose && PopupOnTop() + "@" + eng->ActiveScene() != seen) {
                seen = PopupOnTop() + "@" + eng->ActiveScene();
                std::printf("soak:   %.2f s: %s\n", static_cast<double>(played), seen.c_str());
            }
            if (backAt > 0 && played >= backAt && PopupOnTop().empty()) {
                eng->input().PressBack();  // the return popup; the player resumes
                if (options.verbose) std::printf("soak:   %.2f s: back\n", static_cast<double>(played));
                backAt = -1;
            }
            if (pauseAt > 0 && played >= pauseAt) {
                eng->SetPaused(true);
                Settle(Uniform(0.2f, 2.0f));
                eng->SetPaused(false);
                pauseAt = -1;
            }
        }
        player->hold = true;
        if (played >= limit) {
            Fail("game " + std::to_string(summaries.size() + 1) + " did not end within " +
                 std::to_string(static_cast<int>(limit)) + " s: " + GameState());
            stopped = true;
        }
    }

    // What a stuck game looks like, for the failure line.
    std::string GameState() {
        std::string state = "scene " + eng->ActiveScene() + ", popup '" + PopupOnTop() + "'";
        Manager* m = Manager::Existing();
        auto* gm = m ? m->GameManager.Get() : nullptr;
        if (!gm || !gm->timer || !gm->clickScript || !gm->gameInfo) return state + ", no game controller";
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      ", mode %d level %d, clock %.1f %s%s%s, clickable %d, target '%s', finds %d, won %d, paused %d",
                      static_cast<int>(gm->gameInfo->gameMode), gm->gameInfo->levelID, gm->timer->timeRemaining,
                      gm->timer->timerRunning ? "running" : "stopped", gm->timer->isUpTimer ? " up" : "",
                      gm->timer->isTimerFinished ? " finished" : "", gm->clickScript->isClickable ? 1 : 0,
                      gm->CurrentTarget().c_str(), gm->clickedCorrectObjectCount, gm->isGameWon ? 1 : 0,
                      eng->Paused() ? 1 : 0);
        return state + buf;
    }

    void SampleMemory() {
        const int games = static_cast<int>(summaries.size());
        const int every = options.games >= 200 ? 100 : 10;
        if (games / every > rssSamples.back().games / every || games >= options.games) {
            rssSamples.push_back({games, ResidentKb()});
            if (device) {
                decodedPeak = std::max(decodedPeak, device->DecodedBytes());
                if (!device->StreamFile().empty()) ++streamsSeen;
            }
            if (options.verbose)
                std::printf("soak: %d games, resident %ld KB, %.1f s of game time\n", games, rssSamples.back().kb,
                            static_cast<double>(frames) * FRAME);
            std::fflush(stdout);
        }
    }

    // --- checks -----------------------------------------------------------------------------------
    void Expect(engine::Prefs& prefs, const std::string& key, const std::string& want) {
        const std::string have = prefs.HasKey(key) ? prefs.GetString(key, "<not a text>") : "<absent>";
        if (have != want) Fail("store: \"" + key + "\" holds '" + have + "', the games say '" + want + "'");
    }

    void CheckStore(engine::Prefs& prefs) {
        int lastLevel = 1;
        for (int n = 1; n <= scenes::LEVEL_COUNT; ++n) {
            const std::string id = std::to_string(n);
            const auto it = levels.find(n);
            if (it == levels.end()) {
                for (const char* key : {"Stars_", "Status_", "Level_"})
                    if (prefs.HasKey(key + id)) Fail(std::string("store: \"") + key + id + "\" is set but level " + id + " was never played");
                continue;
            }
            const LevelRecord& r = it->second;
            lastLevel = std::max(lastLevel, n);
            Expect(prefs, "Status_" + id, r.won ? "true" : "false");
            Expect(prefs, "Stars_" + id, std::to_string(r.bestStars));
            Expect(prefs, "Level_" + id, Config::FloatText(r.lastClock) + ";" + std::to_string(r.bestStars));
        }
        if (lastLevel > 1 && prefs.GetInt("LastLevel", -1) != lastLevel)
            Fail("store: \"LastLevel\" is " + std::to_string(prefs.GetInt("LastLevel", -1)) + ", the highest level played " +
                 std::to_string(lastLevel));
        for (const auto& [mode, s] : lastModeGame) {
            const std::string key = mode == "classic" ? "Mode_ClassicMode" : mode == "relaxed" ? "Mode_RelaxedMode" : "Mode_TimedMode";
            Expect(prefs, key, std::to_string(s.finds) + ";" + Config::FloatText(s.clock));
        }
        Manager* m = Manager::Existing();
        const float coins = m && m->CoinSystem() ? m->CoinSystem()->Coins() : -1;
        const float stored = prefs.GetFloat("coins", -1);
        if (coins < 0 || stored != coins)
            Fail("store: \"coins\" holds " + std::to_string(stored) + ", the game shows " + std::to_string(coins));
    }

    void CheckReopened(const std::string& path) {
        engine::Prefs reopened(path);
        const auto all = reopened.All();
        if (all.size() != liveStore.size()) {
            Fail("the reopened store has " + std::to_string(all.size()) + " keys, the live one had " +
                 std::to_string(liveStore.size()));
            return;
        }
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].key != liveStore[i].key || all[i].text != liveStore[i].text)
                Fail("the reopened store holds \"" + all[i].key + "\" = '" + all[i].text + "', the live one had \"" +
                     liveStore[i].key + "\" = '" + liveStore[i].text + "'");
    }

    void CheckLog(const engine::Log::Capture& log) {
        std::map<std::string, int> errors, warnings;
        for (const engine::LogEntry& entry : log.Entries()) {
            if (entry.level == engine::LogLevel::Error) ++errors[entry.text];
            if (entry.level == engine::LogLevel::Warning) ++warnings[entry.text];
        }
        errorCount = static_cast<int>(log.Count(engine::LogLevel::Error));
        warningCount = static_cast<int>(log.Count(engine::LogLevel::Warning));
        for (const auto& [text, n] : errors) Fail("logged " + std::to_string(n) + "x: " + text);
        for (const auto& [text, n] : warnings) std::printf("soak: warning %dx: %s\n", n, text.c_str());
    }

    int Report() {
        std::map<std::string, int> played, won;
        int continued = 0;
        for (const app::GameSummary& s : summaries) {
            ++played[s.mode];
            if (s.won) ++won[s.mode];
        }
        // A loss followed by another end in the same session was continued.
        for (size_t i = 0; i + 1 < summaries.size(); ++i)
            if (!summaries[i].won && sessionOf[i + 1] == sessionOf[i]) ++continued;
        std::printf("soak: %zu games (seed %u): ", summaries.size(), options.seed);
        for (const auto& [mode, n] : played) std::printf("%s %d (%d won) ", mode.c_str(), n, won[mode]);
        std::printf("; %d sessions (%d left from the return popup), %d losses continued, the delete power-up used in %d games, the rotate one on at %d ends; %d levels played; "
                    "%.0f s of game time in %lld frames\n",
                    sessions, leftEarly, continued, deleteGames, rotateGames, static_cast<int>(levels.size()),
                    static_cast<double>(frames) * FRAME, frames);
        std::printf("soak: %d errors, %d warnings logged\n", errorCount, warningCount);

        std::printf("soak: peak resident %ld KB\n", PeakResidentKb());
        if (options.realAudio) {
            std::printf("soak: real audio: %zu KB decoded at most (effects), a track streaming at %d of %zu samples\n",
                        decodedPeak / 1024, streamsSeen, rssSamples.size() - 1);
            if (decodedPeak > MAX_DECODED_BYTES)
                Fail("the mixer holds " + std::to_string(decodedPeak / 1024) + " KB of decoded sound: music decoded whole?");
        }
        // Resident memory: the first 100 games (or the first sample) fill caches; the rest must be flat.
        for (const RssSample& s : rssSamples) std::printf("soak: resident after %4d games: %ld KB\n", s.games, s.kb);
        const RssSample* base = nullptr;
        for (const RssSample& s : rssSamples)
            if (s.games >= std::min(100, options.games / 2) && s.games > 0) {
                base = &s;
                break;
            }
        const RssSample& last = rssSamples.back();
        if (base && last.games > base->games) {
            const double per100 = static_cast<double>(last.kb - base->kb) * 100.0 / (last.games - base->games);
            std::printf("soak: resident growth from game %d to %d: %+ld KB, %+.0f KB per 100 games\n", base->games,
                        last.games, last.kb - base->kb, per100);
            if (options.games >= 300 && options.maxGrowthKb > 0 && per100 > static_cast<double>(options.maxGrowthKb))
                Fail("resident memory grows " + std::to_string(static_cast<long>(per100)) + " KB per 100 games");
        }
        if (static_cast<int>(summaries.size()) < options.games)
            Fail("only " + std::to_string(summaries.size()) + " of " + std::to_string(options.games) + " games were played");
        for (const std::string& f : failures) std::printf("soak: FAIL %s\n", f.c_str());
        std::printf("soak: %s\n", failures.empty() ? "ok" : "FAILED");
        return failures.empty() ? 0 : 1;
    }

    static void RemoveStore(const std::string& path) {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    }

    Options options;
    std::mt19937 rng;
    engine::Engine* eng = nullptr;
    engine::SdlAudio* device = nullptr;  // with --real-audio
    size_t decodedPeak = 0;
    int streamsSeen = 0;
    app::AutoPlayer* player = nullptr;
    std::vector<app::GameSummary> summaries;
    std::map<int, LevelRecord> levels;
    std::map<std::string, app::GameSummary> lastModeGame;
    std::vector<RssSample> rssSamples;
    std::vector<engine::Prefs::Entry> liveStore;
    std::vector<std::string> failures;
    std::vector<int> sessionOf;  // the session of each summary
    int sessions = 0;
    int leftEarly = 0;    // sessions left from the return popup before any end
    int deleteGames = 0;  // game ends with the delete power-up used in the game
    int rotateGames = 0;  // game ends with the rotate power-up still on (it ends with its target)
    long long frames = 0;
    int errorCount = 0;
    int warningCount = 0;
    bool stopped = false;
};

int Usage() {
    std::fprintf(stderr, "usage: soak [GAMES] [--seed N] [--verbose] [--no-draw] [--real-audio] [--max-growth-kb KB]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const char* env = std::getenv("VARROW_SOAK_GAMES"); env && *env) o.games = std::atoi(env);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--seed") {
            const char* v = next();
            if (!v) return Usage();
            o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (a == "--max-growth-kb") {
            const char* v = next();
            if (!v) return Usage();
            o.maxGrowthKb = std::atol(v);
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--no-draw") {
            o.draw = false;
        } else if (a == "--real-audio") {
            o.realAudio = true;
        } else if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) {
            o.games = std::atoi(a.c_str());
        } else {
            return Usage();
        }
    }
    if (o.games <= 0) return Usage();
    return Soak(o).Run();
}
