#pragma once
// A gameplay scene for tests: a fresh engine per test on the shipped assets (kit settings, sound
// list and its synthesised clips, level table, language files), a recording sound backend, a
// stand-in advertising service the test controls, object templates "Objects/<id>", the four game
// popups' templates, and the scene "GameplayScene" with its camera, field generator, HUD, popup
// layer, tap input and game controller wired as scene data.
//
// Taps go through the real path: Input -> TouchController -> ClickScript -> circle cast -> the
// game controller. Time only moves through Tick(frameDt); frameDt 0 holds the clock still.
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

#include "engine/Animator.h"
#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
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
#include "kit/sound/SoundTemplates.h"
#include "kit/ui/LanguageController.h"
#include "kit/util/Ads.h"
#include "kit/util/Language.h"
#include "kit/util/LocalAdService.h"
#include "kit/util/TouchController.h"
#include "kit/util/XMLManager.h"
#include "scenes/ObjectTemplates.h"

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

// The templates' parts the popups read, as built for the current scene.
struct StartPopupParts {
    std::array<engine::Text*, 3> starLossWhen{};
    std::array<engine::SceneObject*, 6> stars{};
    engine::SceneObject* classicInfo = nullptr;
    engine::SceneObject* timedInfo = nullptr;
};

class GameplayTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;  // exact in binary, so clock sums are exact
    static constexpr uint32_t kSeed = 7;

    // The object kinds with a template; the field generator picks among them.
    std::vector<std::string> kinds{"apple", "cat", "banana", "fish", "car", "balloon", "pear", "dog", "cake", "bell"};
    bool animatedPopups = false;             // popups close with the standard animation
    bool decorationIsNonFunctional = true;   // the HUD decoration is listed in nonFunctionalUIElements
    float frameDt = kFrame;                  // seconds per frame of Frames() and of tap frames

    void SetUp() override {
        engine::Log::SetPrintLevel(engine::LogLevel::Warning);  // the capture still sees info lines
        engine::Random::Seed(kSeed);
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
        eng = std::make_unique<engine::Engine>(cfg);
        eng->SetAudio(&audio);
        com::tarnwick::plinth::sound::RegisterSoundTemplates(*eng);
        eng->RegisterScene("MenuScene", [](engine::Engine&) {});
        eng->RegisterScene("GameplayScene", [this](engine::Engine& e) { BuildGameplayScene(e); });
        RegisterPopupTemplates();
    }

    void TearDown() override {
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

    // The shipped object templates (box colliders and all); the generator picks among `kinds`.
    void RegisterObjectTemplates() {
        if (!eng->HasTemplate("Objects/" + kinds.front())) scenes::RegisterObjectTemplates(*eng);
    }

    // --- the persistent part and a game -------------------------------------------------------

    // The application manager as the menu makes it, with the sound list taken in.
    vm::Manager& StartManager() {
        if (manager) return *manager;
        manager = vm::Manager::Instance();
        vm::SoundManager::Instance()->WaitForSoundList();
        eng->Tick(kFrame);  // clips taken in, advertising initialised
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
    // generated, the first target shown and the start popup open.
    void LoadGame() {
        StartManager();
        RegisterObjectTemplates();
        eng->LoadScene("GameplayScene");
        Frames(1);
    }
    void LoadClassic() {
        StartManager().loadGameInfoClassic();
        LoadGame();
    }
    void LoadTimed() {
        StartManager().LoadGameInfoTimed();
        LoadGame();
    }

    // Closes the start popup to play, as its play button does.
    void Play() {
        auto* popup = StartPopup();
        ASSERT_NE(popup, nullptr);
        InFrame([popup] { popup->Clicked(0); });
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

    void BuildGameplayScene(engine::Engine& e) {
        engine::SceneObject* cam = e.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        dragCamera = cam->AddComponent<gp::DragCamera>();

        field = e.CreateObject("Field");
        generator = e.CreateObject("ObjectGenerator")->AddComponent<gp::ObjectGenerator>();
        generator->parent = field;
        for (const std::string& id : kinds) generator->objectTemplates.push_back({"Objects/" + id, id});

        engine::SceneObject* hud = e.CreateObject("HUD");
        hud->AddComponent<engine::Canvas>();
        engine::SceneObject* clock = e.CreateObject("Clock", hud);
        clockText = clock->AddComponent<engine::Text>();
        clock->GetComponent<engine::RectTransform>()->Pin({0.5f, 1}, {0, -40}, {300, 80});
        timer = clock->AddComponent<gp::TimerScript>();

        engine::SceneObject* amount = e.CreateObject("FindAmount", hud);
        amountText = amount->AddComponent<engine::Text>();
        amount->GetComponent<engine::RectTransform>()->Pin({1, 1}, {-40, -40}, {300, 80});
        amountBinder = amount->AddComponent<com::tarnwick::plinth::ui::LanguageController>();
        amountBinder->languageTag = "Find [1]";
        amountBinder->languaged = true;
        findAmount = amount->AddComponent<gp::FindAmountScript>();
        findAmount->textComponent = amountBinder;

        engine::SceneObject* target = e.CreateObject("Target", hud);
        targetImage = target->AddComponent<engine::Image>();
        targetImage->raycastTarget = false;
        target->GetComponent<engine::RectTransform>()->Pin({0.5f, 1}, {0, -150}, {120, 120});
        display = target->AddComponent<gp::CorrectObjectDisplay>();
        display->image = targetImage;

        engine::SceneObject* coins = e.CreateObject("Coins", hud);
        coinText = coins->AddComponent<engine::Text>();
        coins->GetComponent<engine::RectTransform>()->Pin({0, 1}, {300, -40}, {200, 80});
        coinCounter = coins->AddComponent<gp::CoinCountScript>();
        coinCounter->textComponent = coinText;

        returnButton = e.CreateObject("ReturnButton", hud);
        returnButton->AddComponent<engine::Image>();
        returnButton->GetComponent<engine::RectTransform>()->Pin({0, 1}, {40, -40}, {160, 160});

        decoration = e.CreateObject("Decoration", hud);
        decoration->AddComponent<engine::Image>();
        decoration->GetComponent<engine::RectTransform>()->Pin({0.5f, 0}, {0, 40}, {400, 160});

        tick = e.CreateObject("Tick", hud);

        engine::SceneObject* layer = e.CreateObject("PopupLayer", hud);
        layer->tag = "PopupLayer";
        layer->AddComponent<engine::RectTransform>()->StretchFill();

        click = e.CreateObject("Input")->AddComponent<gp::ClickScript>();
        if (decorationIsNonFunctional) click->nonFunctionalUIElements = std::vector<engine::SceneObject*>{decoration};

        gm = e.CreateObject("GameManager")->AddComponent<vm::GameManagerScript>();
        gm->tick = tick;
        gm->howManyCorrectsToFind = findAmount;
        gm->clickScript = click;
        gm->successBack = "Images/backgrounds/success";
        gm->returnBack = "Images/backgrounds/return";
        gm->objectGenerator = generator;
        gm->camera = dragCamera;
        gm->timer = timer;
        gm->corrObjDisp = display;
        click->gameManager = gm;
        timer->gameManager = gm;
    }

    // A popup root: a panel over the whole layer, animated when the test asks for it.
    engine::SceneObject* PopupRoot(engine::Engine& e, const std::string& name, engine::SceneObject* parent) {
        engine::SceneObject* r = e.CreateObject(name, parent);
        r->AddComponent<engine::RectTransform>()->StretchFill();
        if (animatedPopups) {
            r->AddComponent<engine::CanvasGroup>();
            engine::Animator::AddPopupStates(*r->AddComponent<engine::Animator>());
        }
        return r;
    }

    void RegisterPopupTemplates() {
        eng->RegisterTemplate("Popups/StartGamePopup", [this](engine::Engine& e, engine::SceneObject* parent) {
            engine::SceneObject* r = PopupRoot(e, "StartGamePopup", parent);
            auto* p = r->AddComponent<vp::StartGamePopupScript>();
            p->backImage = e.CreateObject("Back", r)->AddComponent<engine::Image>();
            for (size_t i = 0; i < 3; ++i)
                p->starLossWhen[i] = startParts.starLossWhen[i] =
                    e.CreateObject("StarTime" + std::to_string(i), r)->AddComponent<engine::Text>();
            for (size_t i = 0; i < 6; ++i) {
                p->stars[i] = startParts.stars[i] = e.CreateObject("Star" + std::to_string(i), r);
                // The template shows the three filled stars and hides the three outlines.
                p->stars[i]->SetActive(i < 3);
            }
            p->classicInfo = startParts.classicInfo = e.CreateObject("ClassicInfo", r);
            p->timedInfo = startParts.timedInfo = e.CreateObject("TimedInfo", r);
            return r;
        });
        eng->RegisterTemplate("Popups/ReturnPopup", [this](engine::Engine& e, engine::SceneObject* parent) {
            engine::SceneObject* r = PopupRoot(e, "ReturnPopup", parent);
            auto* p = r->AddComponent<vp::ReturnPopup>();
            p->background = e.CreateObject("Back", r)->AddComponent<engine::Image>();
            return r;
        });
        eng->RegisterTemplate("Popups/WonPopup", [this](engine::Engine& e, engine::SceneObject* parent) {
            engine::SceneObject* r = PopupRoot(e, "WonPopup", parent);
            auto* p = r->AddComponent<vp::GameWonPopupScript>();
            p->coinsWon = e.CreateObject("Coins", r)->AddComponent<engine::Text>();
            p->nextLevelButton = e.CreateObject("Next", r);
            for (size_t i = 0; i < 3; ++i) {
                p->stars[i] = e.CreateObject("Star" + std::to_string(i), r);
                p->emptyStars[i] = e.CreateObject("EmptyStar" + std::to_string(i), r);
            }
            return r;
        });
        eng->RegisterTemplate("Popups/LostPopup", [this](engine::Engine& e, engine::SceneObject* parent) {
            engine::SceneObject* r = PopupRoot(e, "LostPopup", parent);
            r->AddComponent<vp::GameLostPopupScript>();
            return r;
        });
    }

    // --- state ------------------------------------------------------------------------------------

    engine::Log::Capture log;
    std::filesystem::path root;
    RecordingAudio audio;
    AdLog ads;
    std::unique_ptr<engine::Engine> eng;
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
    engine::SceneObject* decoration = nullptr;
    engine::SceneObject* tick = nullptr;
    gp::ClickScript* click = nullptr;
    vm::GameManagerScript* gm = nullptr;
    StartPopupParts startParts;
};

}  // namespace varrow_test
