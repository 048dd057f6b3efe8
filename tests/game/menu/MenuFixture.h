#pragma once
// The menu as a player meets it: the shipped scenes and popup templates (scenes::RegisterAll), so
// the menu, its level map, settings and achievements popups are the ones the game ships,
// animations and all. Each test gets a fresh engine with an in-memory store, the shipped data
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
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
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
#include "kit/ui/LanguageController.h"
#include "kit/ui/SwitchButton.h"
#include "kit/util/Ads.h"
#include "kit/util/Language.h"
#include "kit/util/LocalAdService.h"
#include "kit/util/TouchController.h"
#include "kit/util/XMLManager.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"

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
    static constexpr float FRAME = 1 / 60.f;
    static constexpr int LEVEL_ICONS = scenes::LEVEL_COUNT;
    // Frames enough for any popup animation to end (the longest, opening, takes 0.25 s).
    static constexpr int POPUP_FRAMES_AT_MOST = 60;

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
        cfg.persistentDataPath = root.string();  // what the game writes there stays the test's
        eng = std::make_unique<engine::Engine>(cfg);
        scenes::RegisterAll(*eng);
        for (const auto& [key, value] : storedStrings) eng->prefs().SetString(key, value);
        for (const auto& [key, value] : storedInts) eng->prefs().SetInt(key, value);
        eng->LoadScene(scenes::MENU_SCENE);
        menu::SoundManager::Instance()->WaitForSoundList();
        Tick();
        return *eng;
    }
    // Values in the store before the game starts.
    void Store(const std::string& key, const std::string& value) { storedStrings.emplace_back(key, value); }
    void StoreInt(const std::string& key, int value) { storedInts.emplace_back(key, value); }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng->Tick(FRAME);
    }
    engine::Prefs& prefs() { return Eng().prefs(); }
    MenuUIScript& Menu() { return *Eng().FindObjectOfType<MenuUIScript>(); }
    engine::SceneObject& GiftButton() { return *Menu().moneyRewardAdObject; }
    menu::Manager& Mgr() { return *menu::Manager::Instance(); }
    menu::PopupController& Popups() { return *menu::PopupController::Instance(); }

    // Frames until the popup's opening animation has ended and its buttons take taps.
    void UntilTakesInput(const com::tarnwick::plinth::popup::Popup& popup) {
        for (int i = 0; i < POPUP_FRAMES_AT_MOST && !popup.TakesInput(); ++i) Tick();
        ASSERT_TRUE(popup.TakesInput()) << popup.sceneObject().name;
    }
    // Frames until the popup's closing animation has ended and it is put away.
    void UntilPutAway(const com::tarnwick::plinth::popup::Popup& popup) {
        for (int i = 0; i < POPUP_FRAMES_AT_MOST && popup.sceneObject().ActiveSelf(); ++i) Tick();
        ASSERT_FALSE(popup.sceneObject().ActiveSelf()) << popup.sceneObject().name;
    }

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
