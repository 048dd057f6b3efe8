#pragma once
// A fresh engine per test whose settings asset is written by the test (a distinctive app key, an
// optional adsMode), the advertising wrapper on a persistent object, and a recording service for
// the tests that need to see the wrapper's calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/util/Ads.h"
#include "kit/util/AdService.h"
#include "kit/util/LocalAdService.h"

namespace varrow_test {

// Records what the wrapper asks, with the game time of each call; events are raised by the test.
class RecordingAdService : public com::tarnwick::plinth::util::AdService {
public:
    struct Call {
        std::string what;
        float time;  // engine game time (seconds since start)
    };
    std::vector<Call> calls;
    std::string appKey;
    bool interstitialReady = false;
    bool rewardedAvailable = false;

    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& c : calls)
            if (c.what == what) ++n;
        return n;
    }

    void Init(const std::string& key) override {
        appKey = key;
        Record("Init");
    }
    void ValidateIntegration() override { Record("ValidateIntegration"); }
    void SetAdaptersDebug(bool on) override { Record(on ? "SetAdaptersDebug(true)" : "SetAdaptersDebug(false)"); }
    void LoadInterstitial() override { Record("LoadInterstitial"); }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override { Record("ShowInterstitial"); }
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo(const std::string& placement) override { Record("ShowRewardedVideo(" + placement + ")"); }
    void LoadBanner() override { Record("LoadBanner"); }
    void DisplayBanner() override { Record("DisplayBanner"); }
    void HideBanner() override { Record("HideBanner"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause(true)" : "Pause(false)"); }

private:
    void Record(std::string what) {
        const engine::Engine* e = engine::Engine::CurrentOrNull();
        calls.push_back({std::move(what), e ? e->time.time : 0.0f});
    }
};

class AdsTest : public ::testing::Test {
protected:
    static constexpr const char* APP_KEY = "K3y-7f1e-VARROW-SECRET-b82d";

    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / ("varrow-ads-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Config");
        WriteSettings("");
    }
    void TearDown() override {
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // The settings asset, with the test's app key and, when not empty, an adsMode element.
    void WriteSettings(const std::string& adsMode) {
        std::ofstream out(root / "Config/TarnUtilsSettings.xml");
        out << "<TarnUtilsSettings><useAds>true</useAds><mediationAndroidId>" << APP_KEY << "</mediationAndroidId>";
        if (!adsMode.empty()) out << "<adsMode>" << adsMode << "</adsMode>";
        out << "</TarnUtilsSettings>";
    }

    // Services made from now on are recording ones; the last one made is `recorder`.
    void UseRecorder() {
        com::tarnwick::plinth::util::Ads::SetServiceFactory([this] {
            auto s = std::make_unique<RecordingAdService>();
            recorder = s.get();
            return s;
        });
    }

    engine::Engine& Eng() {
        if (!eng) {
            engine::EngineConfig cfg;
            cfg.assetRoots = {root.string()};
            eng = std::make_unique<engine::Engine>(cfg);
        }
        return *eng;
    }

    // The wrapper on a persistent object, as the application manager carries it.
    com::tarnwick::plinth::util::Ads* MakeAds() {
        engine::SceneObject* o = Eng().CreateObject("Manager");
        Eng().DontDestroyOnLoad(o);
        return o->AddComponent<com::tarnwick::plinth::util::Ads>();
    }

    void Frames(int n, float dt = FRAME) {
        for (int i = 0; i < n; ++i) Eng().Tick(dt);
    }

    // The stand-in service behind a wrapper.
    static com::tarnwick::plinth::util::LocalAdService* StandIn(com::tarnwick::plinth::util::Ads* ads) {
        return dynamic_cast<com::tarnwick::plinth::util::LocalAdService*>(ads->Service());
    }

    static constexpr float FRAME = 0.125f;  // seconds; sums of it are exact

    engine::Log::Capture log;
    std::filesystem::path root;
    std::unique_ptr<engine::Engine> eng;
    RecordingAdService* recorder = nullptr;
};

}  // namespace varrow_test
