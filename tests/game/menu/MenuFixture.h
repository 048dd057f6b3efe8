#pragma once
// The menu as a player meets it, built the way scene data builds it: a "MenuScene" with the menu
// component, its coin-gift button and a popup layer; the templates "Popups/LevelPopup" (five
// level icons), "Popups/SettingsPopup", "Popups/AchievementsPopup" and its row template; and an
// empty "GameplayScene". Each test gets a fresh engine with an in-memory store, the shipped data
// tables and language files, short silent WAVs for the sounds (so plays can be counted), an
// advertising stand-in that answers on the next frame, and a clock the test moves by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/config/Achivements.h"
#include "game/config/Config.h"
#include "game/manager/Manager.h"
#include "game/manager/SoundManager.h"
#include "game/popup/AchievementDescCheck.h"
#include "game/popup/AchievementsPopup.h"
#include "game/popup/LevelIconScript.h"
#include "game/popup/LevelPopup.h"
#include "game/popup/SettingsPopup.h"
#include "game/scripts/MenuUIScript.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/popup/PopupController.h"
#include "kit/sound/FxSource.h"
#include "kit/sound/SoundFxPool.h"
#include "kit/sound/SoundTemplates.h"
#include "kit/ui/LanguageController.h"
#include "kit/ui/SwitchButton.h"
#include "kit/util/Ads.h"
#include "kit/util/Language.h"
#include "kit/util/LocalAdService.h"
#include "kit/util/TouchController.h"
#include "kit/util/XMLManager.h"

namespace varrow_test {

namespace menu {
using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::plinth::ui::LanguageController;
using com::tarnwick::plinth::ui::SwitchButton;
using com::tarnwick::plinth::util::Ads;
using com::tarnwick::plinth::util::Language;
using com::tarnwick::plinth::util::LocalAdService;
using com::tarnwick::plinth::util::TouchController;
using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::varrow::config::Achivements;
using com::tarnwick::varrow::config::Config;
using com::tarnwick::varrow::manager::Manager;
using com::tarnwick::varrow::manager::SoundManager;
using com::tarnwick::varrow::popup::AchievementDescCheck;
using com::tarnwick::varrow::popup::AchievementsPopup;
using com::tarnwick::varrow::popup::LevelIconScript;
using com::tarnwick::varrow::popup::LevelPopup;
using com::tarnwick::varrow::popup::SettingsPopup;
}  // namespace menu

class MenuTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1 / 60.f;
    static constexpr int kLevelIcons = 5;
    static constexpr const char* kRowTemplate = "Popups/AchievementRow";
    static constexpr const char* kTemplateModeLabel = "(any mode)";

    void SetUp() override {
        using namespace menu;
        // 2025-03-01 12:00:00 UTC, a whole second.
        now = std::chrono::sys_days{std::chrono::year{2025} / 3 / 1} + std::chrono::hours{12};
        Config::SetClock([this] { return now; });
        Ads::SetServiceFactory([] { return std::make_unique<LocalAdService>(LocalAdService::Mode::Instant); });

        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / ("varrow-menu-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "sound");
        std::string list = "<SoundList><sfx>";
        for (const char* fx : {"Button_18_Pack2", "Button_1_Pack2", "Button_22_Pack2", "Locked"}) {
            WriteWav(std::string("sound/") + fx, 2.0f);
            list += std::string("<clip>sound/") + fx + "</clip>";
        }
        list += "</sfx><musics>";
        for (int i = 0; i < 4; ++i) {
            WriteWav("sound/Track" + std::to_string(i), 30.0f);
            list += "<clip>sound/Track" + std::to_string(i) + "</clip>";
        }
        list += "</musics></SoundList>";
        WriteText("sound/SoundList.xml", list);
    }

    void TearDown() override {
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // The engine, made on first use so a test can write its store and tables first; the menu
    // scene is loaded and has run its first frame, with the sound list taken in.
    engine::Engine& Eng() {
        if (eng) return *eng;
        engine::EngineConfig cfg;
        cfg.assetRoots = {root.string(), VARROW_ASSETS_DIR};
        eng = std::make_unique<engine::Engine>(cfg);
        com::tarnwick::plinth::sound::RegisterSoundTemplates(*eng);
        for (const auto& [key, value] : storedStrings) eng->prefs().SetString(key, value);
        for (const auto& [key, value] : storedInts) eng->prefs().SetInt(key, value);
        RegisterScenes();
        eng->LoadScene("MenuScene");
        menu::SoundManager::Instance()->WaitForSoundList();
        Tick();
        return *eng;
    }
    // Values in the store before the game starts.
    void Store(const std::string& key, const std::string& value) { storedStrings.emplace_back(key, value); }
    void StoreInt(const std::string& key, int value) { storedInts.emplace_back(key, value); }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng->Tick(kFrame);
    }
    engine::Prefs& prefs() { return Eng().prefs(); }
    MenuUIScript& Menu() { return *Eng().FindObjectOfType<MenuUIScript>(); }
    engine::SceneObject& GiftButton() { return *Menu().moneyRewardAdObject; }
    menu::Manager& Mgr() { return *menu::Manager::Instance(); }
    menu::PopupController& Popups() { return *menu::PopupController::Instance(); }

    // Effects of this clip started within the last two seconds (each plays on its own source).
    int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& fx : menu::SoundManager::Instance()->FxPool()->Pool())
            if (fx && fx->sceneObject().ActiveInHierarchy() && fx->Source() && fx->Source()->Clip() &&
                fx->Source()->Clip()->name == clip)
                ++n;
        return n;
    }

    // The popup copy of a name (nullptr before its first opening).
    template <typename T>
    T* Popup(const std::string& name) {
        auto* p = Popups().GetPopup(name);
        return p ? dynamic_cast<T*>(p) : nullptr;
    }

    std::chrono::system_clock::time_point now;
    std::filesystem::path root;
    std::unique_ptr<engine::Engine> eng;
    engine::Log::Capture log;

private:
    std::vector<std::pair<std::string, std::string>> storedStrings;
    std::vector<std::pair<std::string, int>> storedInts;

    static engine::SceneObject* Ui(engine::Engine& e, const std::string& name, engine::SceneObject* parent,
                                   engine::Vec2 pos = {0, 0}, engine::Vec2 size = {200, 100}) {
        engine::SceneObject* o = e.CreateObject(name, parent);
        o->AddComponent<engine::RectTransform>()->Pin({0.5f, 0.5f}, pos, size);
        return o;
    }
    static engine::Button* ButtonOn(engine::Engine& e, const std::string& name, engine::SceneObject* parent,
                                    engine::Vec2 pos) {
        engine::SceneObject* o = Ui(e, name, parent, pos);
        o->AddComponent<engine::Image>();
        return o->AddComponent<engine::Button>();
    }
    static engine::SceneObject* Canvas(engine::Engine& e) {
        engine::SceneObject* canvas = e.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* layer = e.CreateObject("PopupLayer", canvas);
        layer->tag = "PopupLayer";
        layer->AddComponent<engine::RectTransform>()->StretchFill();
        return canvas;
    }

    void RegisterScenes() {
        using namespace menu;
        engine::Engine& e = *eng;
        e.RegisterScene("MenuScene", [](engine::Engine& e) {
            engine::SceneObject* canvas = Canvas(e);
            engine::SceneObject* menuObject = Ui(e, "Menu", canvas);
            auto* menu = menuObject->AddComponent<MenuUIScript>();
            menu->testBackground = "Images/backgrounds/menu";
            engine::Button* gift = ButtonOn(e, "GiftButton", canvas, {0, -600});
            gift->onClick.Add([menu] { menu->MoneyRewardAdButton(); });
            menu->moneyRewardAdObject = &gift->sceneObject();
            // The popup layer last, so popups draw over the menu.
            canvas->Find("PopupLayer")->SetAsLastSibling();
        });
        e.RegisterScene("GameplayScene", [](engine::Engine& e) { Canvas(e); });

        e.RegisterTemplate("Popups/LevelPopup", [](engine::Engine& e, engine::SceneObject* parent) {
            engine::SceneObject* root = Ui(e, "LevelPopup", parent, {0, 0}, {1000, 1600});
            auto* popup = root->AddComponent<LevelPopup>();
            engine::SceneObject* view = Ui(e, "Scroll", root, {0, 0}, {900, 1400});
            auto* scroll = view->AddComponent<engine::ScrollRect>();
            engine::SceneObject* content = Ui(e, "Content", view, {0, 0}, {900, 3000});
            scroll->content = content->GetComponent<engine::RectTransform>();
            popup->content = content->GetComponent<engine::RectTransform>();
            for (int n = 1; n <= kLevelIcons; ++n) {
                engine::Button* b = ButtonOn(e, "Level" + std::to_string(n), content, {0, 1200.0f - 300.0f * n});
                auto* icon = b->sceneObject().AddComponent<LevelIconScript>();
                icon->levelNum = n;
                icon->lockIcon = Ui(e, "Lock", &b->sceneObject());
                for (int i = 0; i < LevelIconScript::STAR_COUNT; ++i) {
                    icon->fullStars.push_back(Ui(e, "Full" + std::to_string(i), &b->sceneObject()));
                    icon->emptyStars.push_back(Ui(e, "Empty" + std::to_string(i), &b->sceneObject()));
                }
                b->onClick.Add([popup, n] { popup->OpenLevel(n); });
            }
            engine::Button* close = ButtonOn(e, "Close", root, {400, 700});
            close->onClick.Add([popup] { popup->Clicked(0); });
            return root;
        });

        e.RegisterTemplate("Popups/SettingsPopup", [](engine::Engine& e, engine::SceneObject* parent) {
            engine::SceneObject* root = Ui(e, "SettingsPopup", parent, {0, 0}, {900, 1200});
            auto* popup = root->AddComponent<SettingsPopup>();
            popup->backImage = Ui(e, "Back", root, {0, 0}, {900, 1200})->AddComponent<engine::Image>();
            auto addSwitch = [&](const std::string& name, float y, int action) {
                engine::SceneObject* o = Ui(e, name, root, {0, y});
                o->AddComponent<engine::Image>();
                auto* s = o->AddComponent<SwitchButton>();
                s->onSprite = "Images/ui/switch_on";
                s->offSprite = "Images/ui/switch_off";
                s->onClick.Add([popup, action] { popup->Clicked(action); });
                return s;
            };
            popup->music = addSwitch("Music", 300, SettingsPopup::ACTION_MUSIC);
            popup->sound = addSwitch("Sound", 100, SettingsPopup::ACTION_SOUND);
            popup->crossMusic = Ui(e, "CrossMusic", &popup->music->sceneObject());
            popup->crossSound = Ui(e, "CrossSound", &popup->sound->sceneObject());
            popup->langText = Ui(e, "Language", root, {0, -100})->AddComponent<engine::Text>();
            ButtonOn(e, "Previous", root, {-300, -100})->onClick.Add([popup] { popup->Clicked(7); });
            ButtonOn(e, "Next", root, {300, -100})->onClick.Add([popup] { popup->Clicked(8); });
            ButtonOn(e, "Close", root, {350, 500})->onClick.Add([popup] { popup->Clicked(0); });
            // A localised title, to see a language change reach the texts on screen.
            engine::SceneObject* title = Ui(e, "Title", root, {0, 500});
            title->AddComponent<engine::Text>();
            title->AddComponent<LanguageController>()->languageTag = "ClassicMode";
            engine::SceneObject* notKept = Ui(e, "ProgressNotKept", root, {0, -400});
            notKept->AddComponent<engine::Text>();
            notKept->AddComponent<LanguageController>()->languageTag = "progressNotKept";
            notKept->SetActive(false);
            popup->progressNotKept = notKept;
            return root;
        });

        e.RegisterTemplate("Popups/AchievementsPopup", [](engine::Engine& e, engine::SceneObject* parent) {
            engine::SceneObject* root = Ui(e, "AchievementsPopup", parent, {0, 0}, {1000, 1600});
            auto* popup = root->AddComponent<AchievementsPopup>();
            popup->achievement = kRowTemplate;
            engine::SceneObject* view = Ui(e, "Scroll", root, {0, 0}, {900, 1400});
            auto* scroll = view->AddComponent<engine::ScrollRect>();
            engine::SceneObject* content = Ui(e, "Content", view, {0, 0}, {900, 4000});
            scroll->content = content->GetComponent<engine::RectTransform>();
            popup->content = content->GetComponent<engine::RectTransform>();
            ButtonOn(e, "Close", root, {400, 700})->onClick.Add([popup] { popup->Clicked(0); });
            return root;
        });
        e.RegisterTemplate(kRowTemplate, [](engine::Engine& e, engine::SceneObject* parent) {
            engine::SceneObject* row = Ui(e, "AchievementRow", parent, {0, 0}, {900, 200});
            auto* check = row->AddComponent<AchievementDescCheck>();
            auto label = [&](const std::string& name) {
                engine::SceneObject* o = Ui(e, name, row);
                o->AddComponent<engine::Text>();
                return o->AddComponent<LanguageController>();
            };
            check->achievementName = label("Name");
            check->achievementExp = label("Explanation");
            check->achievementWonWhere = label("WonWhere");
            check->achievementWonWhere->languageTag = kTemplateModeLabel;
            check->achievementWonWhere->languaged = true;
            check->lockLogo = Ui(e, "Lock", row);
            return row;
        });
    }

    void WriteText(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }

protected:
    // Writes a table or language file (resource path, XML text) that shadows a shipped one.
    void WriteResource(const std::string& path, const std::string& xml) { WriteText(path + ".xml", xml); }

private:
    // An 8-bit mono WAV of 8000 samples a second, silent.
    void WriteWav(const std::string& path, float seconds) {
        const auto samples = static_cast<uint32_t>(seconds * 8000.0f);
        std::ofstream out(root / (path + ".wav"), std::ios::binary);
        auto u32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&out](uint16_t v) {
            out.put(static_cast<char>(v & 0xff));
            out.put(static_cast<char>(v >> 8));
        };
        out.write("RIFF", 4);
        u32(36 + samples);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(8000);
        u16(1);
        u16(8);
        out.write("data", 4);
        u32(samples);
        for (uint32_t i = 0; i < samples; ++i) out.put(static_cast<char>(0x80));
    }
};

}  // namespace varrow_test
