#pragma once
// The shipped gameplay scene for tests: a fresh engine per test on the shipped assets (kit
// settings, sound list and its synthesised clips, level table, language files) with every scene
// and template the game registers (scenes::RegisterAll), a recording sound backend and a
// stand-in advertising service the test controls. The parts a test reads (camera, generator,
// HUD counters, game controller, ...) are found in the loaded scene, not built here.
//
// Taps go through the real path: Input -> TouchController -> ClickScript -> the objects' box
// colliders -> the game controller. Time only moves through Tick(frameDt); frameDt 0 holds the
// clock still, and the popups' animations are then run with frames of FRAME seconds where a
// player would wait for them (Play, UntilPopupsSettle).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/Achivements.h"
#include "game/config/Config.h"
#include "game/config/GameInfo.h"
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/CoinCountScript.h"
#include "game/gameplay/CorrectObjectDisplay.h"
#include "game/gameplay/DragCamera.h"
#include "game/gameplay/FindAmountScript.h"
#include "game/gameplay/ObjectGenerator.h"
#include "game/gameplay/ObjectScript.h"
#include "game/gameplay/TimerScript.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "game/manager/SoundManager.h"
#include "game/popup/GameLostPopupScript.h"
#include "game/popup/GameWonPopupScript.h"
#include "game/popup/ReturnPopup.h"
#include "game/popup/StartGamePopupScript.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/popup/PopupController.h"
#include "kit/ui/LanguageController.h"
#include "kit/util/Ads.h"
#include "kit/util/Language.h"
#include "kit/util/LocalAdService.h"
#include "kit/util/TouchController.h"
#include "kit/util/XMLManager.h"
#include "kit/ui/BackKeyButton.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"

namespace varrow_test {

namespace gp = com::tarnwick::varrow::gameplay;
namespace vm = com::tarnwick::varrow::manager;
namespace vp = com::tarnwick::varrow::popup;
namespace vc = com::tarnwick::varrow::config;
namespace kit_util = com::tarnwick::plinth::util;
using com::tarnwick::plinth::popup::PopupController;

// Runs a function once inside the next frame (where buttons run theirs), then removes itself.
class RunOnce : public engine::Component {
public:
    std::function<void()> fn;

protected:
    void Update() override {
        if (fn) {
            auto f = std::move(fn);
            fn = nullptr;
            f();
        }
        engine().Destroy(&sceneObject());
    }
};

// A sound backend that plays nothing and remembers which clips it was asked to start.
class RecordingAudio : public engine::AudioBackend {
public:
    bool Load(const engine::AudioClip&) override { return true; }
    VoiceId Play(const engine::AudioClip& clip, bool, float) override {
        plays.push_back(clip.name);
        if (clip.name.rfind("Button_", 0) != 0) music.push_back(next);
        return next++;
    }
    void Stop(VoiceId) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    // Effects end at once; music never ends by itself, so the sound manager keeps its track.
    bool IsPlaying(VoiceId voice) const override {
        return std::find(music.begin(), music.end(), voice) != music.end();
    }

    std::vector<std::string> plays;  // clip names, oldest first

private:
    std::vector<VoiceId> music;
    VoiceId next = 1;
};

// What the stand-in advertising service was asked to do, and whether a rewarded video is ready.
struct AdLog {
    int interstitials = 0;
    std::vector<std::string> rewardedShown;
    bool rewardedReady = true;
};

class FakeAdService : public kit_util::LocalAdService {
public:
    explicit FakeAdService(AdLog* log) : LocalAdService(Mode::None), log(log) {}
    bool IsInterstitialReady() const override { return true; }
    void ShowInterstitial() override { ++log->interstitials; }
    bool IsRewardedVideoAvailable() const override { return log->rewardedReady; }
    void ShowRewardedVideo(const std::string& placement) override { log->rewardedShown.push_back(placement); }

private:
    AdLog* log;
};

class GameplayTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 64.0f;  // exact in binary, so clock sums are exact
    static constexpr uint32_t SEED = 7;
    // A tall phone: the shipped camera's view, 13 units high, shows at 96 pixels a unit, so a
    // pixel is an exact binary fraction of a unit.
    static constexpr int SCREEN_WIDTH = 540;
    static constexpr int SCREEN_HEIGHT = 1248;
    static constexpr float PIXELS_PER_UNIT = 96;
    // Frames enough for any popup animation to end (the longest, opening, takes 0.25 s).
    static constexpr int POPUP_FRAMES_AT_MOST = 64;

    // Ten shipped kinds: on a field of a hundred objects or more each has copies to spare.
    static inline const std::vector<std::string> TEN_KINDS{"apple", "cat",  "banana", "fish", "car",
                                                           "balloon", "pear", "dog",   "cake", "bell"};

    // The object kinds the field draws from; empty: every shipped kind, as the scene has it.
    std::vector<std::string> kinds;
    float frameDt = FRAME;  // seconds per frame of Frames() and of tap frames

    void SetUp() override {
        engine::Log::SetPrintLevel(engine::LogLevel::Warning);  // the capture still sees info lines
        engine::Random::Seed(SEED);
        kit_util::Ads::SetServiceFactory([this] { return std::make_unique<FakeAdService>(&ads); });
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / ("varrow-gameplay-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Config");
        // One general achievement that never holds and keeps each game value as its running
        // value, so a test reads what the game handed over.
        WriteAsset("AchievementData.xml",
                   "<AchievementData><item id=\"1\" type=\"3\"><title>Probe</title>"
                   "<allCriteria>time,corrObjectClick,powerUp,gameWon</allCriteria>"
                   "<condition>time,==,-12345,=,corrObjectClick,==,-12345,=,powerUp,==,-12345,=,gameWon,==,-12345,="
                   "</condition></item></AchievementData>");
        engine::EngineConfig cfg;
        cfg.assetRoots = {root.string(), VARROW_ASSETS_DIR, VARROW_GENERATED_ASSETS_DIR};
        cfg.screenWidth = SCREEN_WIDTH;
        cfg.screenHeight = SCREEN_HEIGHT;
        eng = std::make_unique<engine::Engine>(cfg);
        eng->SetAudio(&audio);
        // A player past their first game: its hint would hold the clock (tests/e2e show the hint).
        eng->prefs().SetInt(vc::Config::FIRST_PLAY_HINT_PREFS, 1);
        scenes::RegisterAll(*eng);
        // Whoever loads the gameplay scene (the test, a popup's replay, the next level), its parts
        // are found before its first frame; another scene forgets them.
        sceneWatch = eng->sceneLoaded.Subscribe([this](const std::string& scene) {
            if (scene == scenes::GAMEPLAY_SCENE)
                FindParts();
            else
                ForgetParts();
        });
    }

    void TearDown() override {
        sceneWatch.Reset();
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        engine::Log::SetPrintLevel(engine::LogLevel::Info);
    }

    // A packaged resource of this test that shadows the shipped one (write before first use).
    void WriteAsset(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }

    // --- the persistent part and a game -------------------------------------------------------

    // The application manager as the menu makes it, with the sound list taken in.
    vm::Manager& StartManager() {
        if (manager) return *manager;
        manager = vm::Manager::Instance();
        vm::SoundManager::Instance()->WaitForSoundList();
        eng->Tick(FRAME);  // clips taken in, advertising initialised
        return *manager;
    }

    void SetCoins(float coins) {
        auto* wallet = StartManager().CoinSystem();
        wallet->AddCoins(static_cast<int>(coins - wallet->Coins()));
    }
    float Coins() { return StartManager().CoinSystem()->Coins(); }

    // Level settings of our own: the targets in order with their counts.
    void SetLevel(vc::IdCountMap targets, float gameTime = 120, int objects = 100, float width = 9, float height = 12,
                  int levelID = 1, std::array<int32_t, 3> starTimes = {30, 60, 90}) {
        std::vector<std::string> ids = targets.Keys();
        StartManager().SetGameInfo(vc::GameMode::LevelMode, gameTime, objects, width, height, 0, ids, targets, levelID,
                                   starTimes);
    }

    // Loads the gameplay scene with the current settings and runs its first frame: the field is
    // generated, the first target shown and the start popup opening.
    void LoadGame() {
        StartManager();
        LoadScene();
        Frames(1);
    }
    // Loads the gameplay scene: built at once outside a frame, its parts found, not yet started.
    void LoadScene() {
        eng->LoadScene(scenes::GAMEPLAY_SCENE);
        ASSERT_NE(gm, nullptr);
    }
    void LoadClassic() {
        StartManager().loadGameInfoClassic();
        LoadGame();
    }
    void LoadTimed() {
        StartManager().LoadGameInfoTimed();
        LoadGame();
    }
    void LoadRelaxed() {
        StartManager().LoadGameInfoRelaxed();
        LoadGame();
    }

    // Plays as the player does: waits for the start popup to open, presses its play button and
    // waits for it to close (the game starts in that frame's end; the clock has not yet run).
    void Play() {
        auto* popup = StartPopup();
        ASSERT_NE(popup, nullptr);
        UntilPopupsSettle();
        InFrame([popup] { popup->Press(0); });
        UntilPopupsSettle();
        ASSERT_FALSE(popup->sceneObject().ActiveSelf());
    }

    // Frames of FRAME seconds (whatever frameDt is) until no popup is opening or closing.
    void UntilPopupsSettle() {
        for (int i = 0; i < POPUP_FRAMES_AT_MOST && PopupMoving(); ++i) eng->Tick(FRAME);
        ASSERT_FALSE(PopupMoving());
    }
    bool PopupMoving() const {
        auto* controller = PopupController::Instance();
        engine::SceneObject* layer = controller ? controller->PopupLayer() : nullptr;
        if (!layer) return false;
        for (engine::SceneObject* copy : layer->Children())
            if (auto* p = copy->GetComponent<com::tarnwick::plinth::popup::Popup>())
                if (copy->ActiveSelf() && !p->TakesInput()) return true;
        return false;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Tick(frameDt);
    }

    // Runs fn inside one frame.
    void InFrame(std::function<void()> fn) {
        engine::SceneObject* o = eng->CreateObject("RunOnce");
        o->AddComponent<RunOnce>()->fn = std::move(fn);
        Frames(1);
    }

    // --- taps -----------------------------------------------------------------------------------

    engine::Vec2 ScreenOf(engine::Vec2 world) const {
        const engine::Vec3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    engine::Vec2 ScreenCentre() const {
        return {static_cast<float>(eng->ScreenWidth()) / 2, static_cast<float>(eng->ScreenHeight()) / 2};
    }
    // Puts the camera so that the world point shows at the screen point.
    void ShowAt(engine::Vec2 world, engine::Vec2 screen) {
        const float ppu = camera->PixelsPerUnit();
        const engine::Vec2 c = ScreenCentre();
        camera->transform().SetPosition({world.x - (screen.x - c.x) / ppu, world.y - (screen.y - c.y) / ppu, -10});
    }

    // A finger down at screen point p, moved by travel (if any), and lifted where it is.
    void TapScreen(engine::Vec2 p, engine::Vec2 travel = {}, int finger = 0) {
        eng->input().PressFinger(finger, p);
        Frames(1);
        if (travel.x != 0 || travel.y != 0) {
            eng->input().MoveFinger(finger, p + travel);
            Frames(1);
        }
        eng->input().ReleaseFinger(finger);
        Frames(2);  // the release, then the frame in which the finger is gone
    }
    // Centres the camera on the world point and taps it.
    void TapWorld(engine::Vec2 world, engine::Vec2 travel = {}) {
        ShowAt(world, ScreenCentre());
        TapScreen(ScreenCentre(), travel);
    }
    void TapObject(const gp::ObjectScript* o, engine::Vec2 travel = {}) {
        ASSERT_NE(o, nullptr);
        const engine::Vec3 p = o->transform().Position();
        TapWorld({p.x, p.y}, travel);
    }

    // --- the field --------------------------------------------------------------------------------

    static bool OnField(const engine::Ref<gp::ObjectScript>& o) { return o && !o->sceneObject().DestroyPending(); }

    std::vector<gp::ObjectScript*> LiveCopies(const std::string& id) const {
        std::vector<gp::ObjectScript*> out;
        if (const auto* list = generator->ActiveObjects().Find(id))
            for (const auto& o : *list)
                if (OnField(o)) out.push_back(o.Get());
        return out;
    }
    int LiveCount(const std::string& id) const { return static_cast<int>(LiveCopies(id).size()); }
    // Every object on the field (the generator's copies under the field node), in creation order.
    std::vector<gp::ObjectScript*> FieldObjects() const {
        std::vector<gp::ObjectScript*> out;
        for (engine::SceneObject* child : field->Children())
            if (!child->DestroyPending())
                if (auto* o = child->GetComponent<gp::ObjectScript>()) out.push_back(o);
        return out;
    }
    gp::ObjectScript* FirstCopy(const std::string& id) const {
        auto copies = LiveCopies(id);
        return copies.empty() ? nullptr : copies.front();
    }
    // A live object of a kind that is not in the current target list.
    gp::ObjectScript* NonTarget() const {
        const auto& targets = *gm->gameInfo->correctObjects;
        for (gp::ObjectScript* o : FieldObjects())
            if (std::find(targets.begin(), targets.end(), o->ID()) == targets.end()) return o;
        return nullptr;
    }
    const std::string& Target() const { return gm->CurrentTarget(); }
    // Taps one copy of the current target.
    void FindOne() { TapObject(FirstCopy(Target())); }
    // Taps the copies of the current target until it is complete.
    void CompleteTarget() {
        const std::string target = Target();
        const int index = gm->whichCorrectObject;
        for (int guard = 0; guard < 50 && gm->whichCorrectObject == index && Target() == target; ++guard) FindOne();
    }

    // --- sounds -----------------------------------------------------------------------------------

    // The effects played since the last ClearSounds (clip names starting "Button_").
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const auto& clip : audio.plays)
            if (clip.rfind("Button_", 0) == 0) out.push_back(clip);
        return out;
    }
    int CountSound(const std::string& clip) const {
        int n = 0;
        for (const auto& s : Sounds()) n += s == clip;
        return n;
    }
    void ClearSounds() { audio.plays.clear(); }

    // --- popups -----------------------------------------------------------------------------------

    template <typename T>
    T* PopupCopy(const std::string& name) const {
        auto* controller = PopupController::Instance();
        if (!controller) return nullptr;
        auto* p = controller->GetPopup(name);
        return p ? dynamic_cast<T*>(p) : nullptr;
    }
    vp::StartGamePopupScript* StartPopup() const { return PopupCopy<vp::StartGamePopupScript>("StartGamePopup"); }
    vp::ReturnPopup* ReturnPopupCopy() const { return PopupCopy<vp::ReturnPopup>("ReturnPopup"); }
    vp::GameWonPopupScript* WonPopup() const { return PopupCopy<vp::GameWonPopupScript>("WonPopup"); }
    vp::GameLostPopupScript* LostPopup() const { return PopupCopy<vp::GameLostPopupScript>("LostPopup"); }
    bool IsOpen(const std::string& name) const { return PopupController::Instance()->IsOpen(name); }

    // The achievement values the last finished game handed over.
    float Generated(const std::string& key) const {
        return vc::Config::Instance()->GetAchievementPlayerValue("Probe", key);
    }

    // --- the scene --------------------------------------------------------------------------------

    // The loaded scene's parts, as its data wires them; the field keeps to `kinds` when a test
    // names them.
    void FindParts() {
        gm = eng->FindObjectOfType<vm::GameManagerScript>();
        ASSERT_NE(gm, nullptr);
        dragCamera = gm->camera;
        camera = dragCamera->GetComponent<engine::Camera>();
        generator = gm->objectGenerator;
        field = generator->parent;
        timer = gm->timer;
        clockText = timer->GetComponent<engine::Text>();
        findAmount = gm->howManyCorrectsToFind;
        amountBinder = findAmount->textComponent;
        amountText = amountBinder->GetComponent<engine::Text>();
        display = gm->corrObjDisp;
        targetImage = display->image;
        coinCounter = eng->FindObjectOfType<gp::CoinCountScript>();
        coinText = coinCounter->textComponent;
        returnButton = &eng->FindObjectOfType<com::tarnwick::plinth::ui::BackKeyButton>()->sceneObject();
        topBar = returnButton->Parent();
        tick = gm->tick;
        click = gm->clickScript;
        if (!kinds.empty()) {
            generator->objectTemplates.clear();
            for (const std::string& id : kinds) generator->objectTemplates.push_back({"Objects/" + id, id});
        }
    }
    void ForgetParts() {
        camera = nullptr;
        dragCamera = nullptr;
        field = nullptr;
        generator = nullptr;
        clockText = nullptr;
        timer = nullptr;
        amountText = nullptr;
        amountBinder = nullptr;
        findAmount = nullptr;
        targetImage = nullptr;
        display = nullptr;
        coinText = nullptr;
        coinCounter = nullptr;
        returnButton = nullptr;
        topBar = nullptr;
        tick = nullptr;
        click = nullptr;
        gm = nullptr;
    }
    // A point of the HUD's top bar over no other element: midway between the bar's left end and
    // the return button.
    engine::Vec2 BarPoint() const {
        const engine::Rect bar = topBar->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect button = returnButton->GetComponent<engine::RectTransform>()->ScreenRect();
        return {(bar.x + button.x) / 2, button.Center().y};
    }

    // --- state ------------------------------------------------------------------------------------

    engine::Log::Capture log;
    std::filesystem::path root;
    RecordingAudio audio;
    AdLog ads;
    std::unique_ptr<engine::Engine> eng;
    engine::Subscription sceneWatch;
    vm::Manager* manager = nullptr;

    // The parts of the loaded gameplay scene (set again by every load).
    engine::Camera* camera = nullptr;
    gp::DragCamera* dragCamera = nullptr;
    engine::SceneObject* field = nullptr;
    gp::ObjectGenerator* generator = nullptr;
    engine::Text* clockText = nullptr;
    gp::TimerScript* timer = nullptr;
    engine::Text* amountText = nullptr;
    com::tarnwick::plinth::ui::LanguageController* amountBinder = nullptr;
    gp::FindAmountScript* findAmount = nullptr;
    engine::Image* targetImage = nullptr;
    gp::CorrectObjectDisplay* display = nullptr;
    engine::Text* coinText = nullptr;
    gp::CoinCountScript* coinCounter = nullptr;
    engine::SceneObject* returnButton = nullptr;
    engine::SceneObject* topBar = nullptr;  // the HUD's top bar, a panel that takes no tap itself
    engine::SceneObject* tick = nullptr;
    gp::ClickScript* click = nullptr;
    vm::GameManagerScript* gm = nullptr;
};

}  // namespace varrow_test
