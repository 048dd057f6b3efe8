#pragma once
// Whole games through the real loop: a headless engine with the shipped assets and the sounds
// generated at build time, every scene of the game registered, a preference store in a temporary
// file, the advertising stand-in answering on the next frame, and a seeded random generator.
// Time moves only by Tick(1/60); touches come from ScriptedTouches or the built-in player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/GameStart.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/backend/headless/ScriptedTouches.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/config/Achivements.h"
#include "game/config/Config.h"
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/ObjectGenerator.h"
#include "game/gameplay/TimerScript.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "game/manager/SoundManager.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/popup/PopupController.h"
#include "kit/util/Ads.h"
#include "kit/util/Language.h"
#include "kit/util/LocalAdService.h"
#include "kit/util/TouchController.h"
#include "kit/util/XMLManager.h"
#include "scenes/Scenes.h"

namespace varrow_e2e {

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::plinth::util::Ads;
using com::tarnwick::plinth::util::Language;
using com::tarnwick::plinth::util::LocalAdService;
using com::tarnwick::plinth::util::TouchController;
using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::varrow::config::Achivements;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::manager::GameManagerScript;
using com::tarnwick::varrow::manager::Manager;
using com::tarnwick::varrow::manager::SoundManager;

class E2eTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 1 / 60.f;

    void SetUp() override {
        LocalAdService::SetDefaultMode(LocalAdService::Mode::Instant);
        engine::Random::Seed(7);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        prefsPath = (std::filesystem::temp_directory_path() /
                     ("varrow-e2e-" + std::to_string(::getpid()) + "-" + name + ".sqlite"))
                        .string();
        RemoveStore();
    }

    void TearDown() override {
        touches.reset();
        eng.reset();
        RemoveStore();
    }

    // The engine, made on first use (so a test can fill the store before the game starts).
    engine::Engine& Eng() {
        if (eng) return *eng;
        engine::EngineConfig cfg;
        cfg.assetRoots = {VARROW_ASSETS_DIR, VARROW_GENERATED_ASSETS_DIR};
        cfg.prefsPath = prefsPath;
        eng = std::make_unique<engine::Engine>(cfg);
        scenes::RegisterAll(*eng);
        touches = std::make_unique<engine::ScriptedTouches>(*eng);
        return *eng;
    }
    engine::Prefs& prefs() { return Eng().prefs(); }

    // Starts a game of mode ("level", "classic", "timed") the way the command line does.
    void StartGame(const std::string& mode, int level = 1) {
        app::GamePlan plan;
        plan.mode = mode;
        plan.level = level;
        ASSERT_EQ(app::StartGame(Eng(), plan), "");
        Tick();
        ASSERT_EQ(Eng().ActiveScene(), "GameplayScene");
    }

    // The built-in player, quick but still through the real input path; every finished game is
    // kept in `games`.
    app::AutoPlayer& AddPlayer() {
        engine::SceneObject* o = Eng().CreateObject("AutoPlayer");
        Eng().DontDestroyOnLoad(o);
        player = o->AddComponent<app::AutoPlayer>();
        player->thinkSeconds = 0.05f;
        player->afterWin = "stay";
        player->onGameEnd = [this](const app::GameSummary& s) { games.push_back(s); };
        return *player;
    }

    // One frame (pending scripted touches first).
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) touches->Step(FRAME);
    }
    // Frames until done() holds or maxSeconds of frames have passed; whether it holds.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds, const std::function<void()>& eachFrame = {}) {
        const int frames = static_cast<int>(maxSeconds / FRAME);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Tick();
            if (eachFrame) eachFrame();
        }
        return done();
    }

    GameManagerScript* Game() {
        Manager* m = Manager::Existing();
        return m ? m->GameManager.Get() : nullptr;
    }
    com::tarnwick::varrow::gameplay::TimerScript& Clock() { return *Game()->timer; }
    float Coins() { return Manager::Instance()->CoinSystem()->Coins(); }

    // The name of the popup on top, "" when none is open.
    std::string OpenPopup() {
        auto* c = PopupController::Existing();
        return c && c->ActivePopup() ? *c->ActivePopup() : "";
    }
    // Waits for the popup to be on top and done opening.
    bool WaitForPopup(const std::string& name, float maxSeconds) {
        if (!RunUntil([&] { return OpenPopup() == name; }, maxSeconds)) return false;
        Tick(40);
        return OpenPopup() == name;
    }
    // The centre of a button of an open popup, in screen pixels.
    std::optional<engine::Vec2> ButtonCentre(const std::string& popup, const std::string& button) {
        auto* c = PopupController::Existing();
        auto* p = c ? c->GetPopup(popup) : nullptr;
        if (!p) return std::nullopt;
        for (engine::Button* b : p->sceneObject().GetComponentsInChildren<engine::Button>())
            if (b->sceneObject().name == button && b->sceneObject().ActiveInHierarchy())
                return b->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        return std::nullopt;
    }
    // A finger tap on a popup's button, played out over the next frames.
    void TapButton(const std::string& popup, const std::string& button) {
        const auto at = ButtonCentre(popup, button);
        ASSERT_TRUE(at) << popup << " has no button " << button;
        touches->Tap(touches->NextFrame(), *at);
        Tick(4);
    }
    // Where on screen a copy of a kind other than the current target shows, clear of the HUD and
    // well away from every copy of the target.
    std::optional<engine::Vec2> VisibleNonTarget() {
        GameManagerScript* gm = Game();
        engine::Camera* cam = Eng().MainCamera();
        if (!gm || !cam) return std::nullopt;
        const std::string& target = gm->CurrentTarget();
        const auto& objects = gm->objectGenerator->ActiveObjects();
        auto nearTarget = [&](engine::Vec2 world) {
            for (const auto& t : *objects.Find(target))
                if (t && (t->transform().Position().xy() - world).Length() < 1.5f) return true;
            return false;
        };
        for (const std::string& id : objects.Keys()) {
            if (id == target) continue;
            for (const auto& o : *objects.Find(id)) {
                if (!o || o->sceneObject().DestroyPending() || nearTarget(o->transform().Position().xy())) continue;
                const engine::Vec3 p = cam->WorldToScreenPoint(o->transform().Position());
                const engine::Vec2 screen{p.x, p.y};
                if (screen.x < 40 || screen.y < 40 || screen.x > Eng().ScreenWidth() - 40 ||
                    screen.y > Eng().ScreenHeight() - 40)
                    continue;
                if (Eng().ui().RaycastAll(screen).empty()) return screen;
            }
        }
        return std::nullopt;
    }

    // The store's float under key (NaN when absent or not a float).
    float StoredFloat(const std::string& key) { return prefs().GetFloat(key, std::numeric_limits<float>::quiet_NaN()); }
    // An achievement's running value.
    float Running(const std::string& title, const std::string& criterion) {
        return StoredFloat(title + "_" + criterion + "_PlayerStatus");
    }
    // The number after the ";" of a "<a>;<b>" text, read back exactly.
    static float After(const std::string& text) { return std::stof(text.substr(text.find(';') + 1)); }
    static std::string Before(const std::string& text) { return text.substr(0, text.find(';')); }

    // Quits the run and reopens its store from the file: what a restart would find.
    std::vector<engine::Prefs::Entry> ReopenedStore() {
        touches.reset();
        eng.reset();
        engine::Prefs reopened(prefsPath);
        return reopened.All();
    }

    std::string prefsPath;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::ScriptedTouches> touches;
    app::AutoPlayer* player = nullptr;
    std::vector<app::GameSummary> games;

private:
    void RemoveStore() {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefsPath + suffix, ec);
    }
};

}  // namespace varrow_e2e
