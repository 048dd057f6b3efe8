#include "kit/util/Ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "kit/util/AdOverlay.h"
#include "kit/util/LocalAdService.h"
#include "tests/kit/util/AdsFixture.h"

namespace varrowtest::ads {

// A screen that listens for its own placement, as the menu and the lost popup do: it adds itself
// when it first runs and removes itself when destroyed. Grants are counted outside the
// component, so they can be read after it is gone.
struct RewardListener : engine::Component {
    // A Ref and not a plain pointer, so that OnDestroy can tell whether the wrapper still exists.
    engine::Ref<com::tarnwick::plinth::util::Ads> ads;
    std::string placement;
    // Belongs to the test body and must outlive the component's subscription.
    int* grants = nullptr;
    engine::Event<const std::string&>::Id id = 0;
    void Start() override {
        // The lambda holds `this`, so the subscription must not outlive the component; the id is
        // kept for OnDestroy to remove it. Every listener hears every reward, and the placement
        // test picks out its own.
        id = ads->onRewarded.Add([this](const std::string& p) {
            if (p == placement) ++*grants;
        });
    }
    void OnDestroy() override {
        // When the wrapper was destroyed first, its event went with it and there is nothing to
        // remove.
        if (ads) ads->onRewarded.Remove(id);
    }
};

}  // namespace varrowtest::ads

namespace {

using com::tarnwick::plinth::util::AdError;
using com::tarnwick::plinth::util::AdOverlay;
using com::tarnwick::plinth::util::Ads;
using com::tarnwick::plinth::util::LocalAdService;
using engine::LogLevel;
using varrowtest::ads::RewardListener;
using Mode = LocalAdService::Mode;

class AdsFlowTest : public varrow_test::AdsTest {
protected:
    RewardListener* Listen(Ads* ads, const std::string& placement, int* grants) {
        // The fields are filled in after AddComponent, which is early enough because Start reads
        // them only on the next frame. A test must run a frame before it shows a video, or the
        // listener is not yet subscribed.
        auto* l = Eng().CreateObject("Screen " + placement)->AddComponent<RewardListener>();
        l->ads = ads;
        l->placement = placement;
        l->grants = grants;
        return l;
    }
};

TEST_F(AdsFlowTest, FirstFrameInitialisesTheServiceWithTheKeyAndAnInterstitialFollowsTwoSecondsLater) {
    UseRecorder();
    MakeAds();
    Frames(1);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->appKey, APP_KEY);
    ASSERT_EQ(recorder->calls.size(), 3u);
    EXPECT_EQ(recorder->calls[0].what, "Init");
    EXPECT_EQ(recorder->calls[1].what, "ValidateIntegration");
    EXPECT_EQ(recorder->calls[2].what, "SetAdaptersDebug(true)");
    const float firstFrame = Eng().time.time;

    // 15 x 0.125 = 1.875 s, one frame short of the 2 s wait.
    Frames(15);  // 1.875 s after the first frame
    EXPECT_EQ(recorder->Count("LoadInterstitial"), 0);
    Frames(1);
    ASSERT_EQ(recorder->Count("LoadInterstitial"), 1);
    // Exact comparison of floats holds here because 0.125 is a power of two and its small
    // multiples have no rounding error.
    EXPECT_EQ(recorder->calls.back().time - firstFrame, 2.0f);
    Frames(40);
    EXPECT_EQ(recorder->Count("LoadInterstitial"), 1);  // once only; later loads follow events
}

TEST_F(AdsFlowTest, AClosedInterstitialOrAFailedLoadIsRequestedAgainAtOnce) {
    UseRecorder();
    MakeAds();
    // The first frame plus the 16 frames of the 2 s wait, which brings the one scheduled load.
    Frames(17);
    ASSERT_EQ(recorder->Count("LoadInterstitial"), 1);

    // No frame runs between an event and its check, so the new request must be made inside the
    // event's own call.
    recorder->interstitialClosed.Invoke();
    EXPECT_EQ(recorder->Count("LoadInterstitial"), 2);
    EXPECT_TRUE(log.Contains("InterstitialAdClosedEvent event received", LogLevel::Info));

    recorder->interstitialLoadFailed.Invoke(AdError{"no fill (code 509)"});
    EXPECT_EQ(recorder->Count("LoadInterstitial"), 3);
    EXPECT_TRUE(log.Contains("InterstitialAdLoadFailedEvent event received with message: no fill (code 509)",
                             LogLevel::Info));
    recorder->interstitialLoadFailed.Invoke(AdError{"timeout"});
    EXPECT_EQ(recorder->Count("LoadInterstitial"), 4);  // no limit, no delay
}

TEST_F(AdsFlowTest, ShowInterstitialShowsOnlyWhatIsReady) {
    UseRecorder();
    Ads* ads = MakeAds();
    EXPECT_FALSE(ads->ShowInterstitial());  // before the first frame the service is not set up
    Frames(1);
    EXPECT_FALSE(ads->ShowInterstitial());
    EXPECT_EQ(recorder->Count("ShowInterstitial"), 0);
    // The recorder never becomes ready by itself; this flag is what the wrapper sees when it asks.
    recorder->interstitialReady = true;
    EXPECT_TRUE(ads->ShowInterstitial());
    EXPECT_EQ(recorder->Count("ShowInterstitial"), 1);
}

TEST_F(AdsFlowTest, OnTheStandInAnInterstitialIsReadyAfterItsLoadAndComesBackAfterClosing) {
    Ads* ads = MakeAds();
    Frames(1);
    EXPECT_FALSE(ads->ShowInterstitial());  // right after start: nothing loaded yet
    Frames(16 + 8);                         // the 2 s wait, then the 1 s load
    EXPECT_TRUE(log.Contains("InterstitialAdReadyEvent event received.", LogLevel::Info));
    ASSERT_TRUE(ads->ShowInterstitial());
    EXPECT_TRUE(log.Contains("HandleInterstitialOpened event received", LogLevel::Info));
    EXPECT_FALSE(ads->ShowInterstitial());  // the one ready is in use
    Frames(24);                             // it plays 3 s and closes itself
    EXPECT_TRUE(log.Contains("InterstitialAdClosedEvent event received", LogLevel::Info));
    Frames(8);  // reloaded after the close
    EXPECT_TRUE(ads->ShowInterstitial());
}

TEST_F(AdsFlowTest, WithNoAdvertsEveryLoadFailsAndIsRetriedWithoutSpinning) {
    LocalAdService::SetDefaultMode(Mode::None);
    Ads* ads = MakeAds();
    // 1 + 16 + 24 = 41 frames in all. Each failure starts the next load at once, but a load takes
    // 8 frames to fail, so the failures fall on frames 25, 33 and 41. If a load failed within its
    // own call, the immediate retry would never end.
    Frames(16 + 8 * 3 + 1);  // the wait, then three 1 s loads that fail
    size_t failures = 0;
    for (const auto& e : log.Entries())
        if (e.text == "InterstitialAdLoadFailedEvent event received with message: no fill") ++failures;
    EXPECT_EQ(failures, 3u);
    EXPECT_FALSE(ads->ShowInterstitial());
}

TEST_F(AdsFlowTest, ARewardedVideoWatchedToTheEndRewardsItsPlacementOnly) {
    Ads* ads = MakeAds();
    int money = 0, extraTime = 0;
    Listen(ads, "getMeSomeMoneyAd", &money);
    Listen(ads, "extraTimeAd", &extraTime);
    Frames(1);
    ASSERT_TRUE(ads->HasRewardedVideo());
    ASSERT_TRUE(ads->ShowRewardBasedVideo("extraTimeAd"));
    EXPECT_FALSE(ads->HasRewardedVideo());  // one at a time
    Frames(39);  // 4.875 s of 5
    EXPECT_EQ(extraTime, 0);
    Frames(1);
    EXPECT_EQ(extraTime, 1);
    EXPECT_EQ(money, 0);  // the menu's listener ignores the other placement
    // More than another full video length, to show that the reward is given once and not repeated.
    Frames(50);
    EXPECT_EQ(extraTime, 1);
    EXPECT_TRUE(ads->HasRewardedVideo());
}

TEST_F(AdsFlowTest, WithoutARewardedVideoNothingIsShownOrGranted) {
    LocalAdService::SetDefaultMode(Mode::None);
    Ads* ads = MakeAds();
    int grants = 0;
    Listen(ads, "getMeSomeMoneyAd", &grants);
    Frames(1);
    EXPECT_FALSE(ads->HasRewardedVideo());
    EXPECT_FALSE(ads->ShowRewardBasedVideo("getMeSomeMoneyAd"));
    // 10 s, twice the length of a rewarded video, so a late grant would be caught.
    Frames(80);
    EXPECT_EQ(grants, 0);
    auto* overlay = ads->sceneObject().GetComponentInChildren<AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->Visible());
}

TEST_F(AdsFlowTest, ARewardArrivingAfterItsListenerIsGoneGrantsNothing) {
    Ads* ads = MakeAds();
    int grants = 0;
    RewardListener* lostPopup = Listen(ads, "extraTimeAd", &grants);
    Frames(1);
    ASSERT_TRUE(ads->ShowRewardBasedVideo("extraTimeAd"));
    EXPECT_EQ(ads->onRewarded.Count(), 1u);
    // OnDestroy runs within this call, as the count of listeners drops to 0 before any further
    // frame.
    Eng().Destroy(&lostPopup->sceneObject());  // the screen goes while the video plays
    EXPECT_EQ(ads->onRewarded.Count(), 0u);
    // 5.125 s, just past the end of the video: it plays out and its reward finds no listener.
    Frames(41);
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(StandIn(ads)->NowShowing(), LocalAdService::Showing::Nothing);
}

TEST_F(AdsFlowTest, InstantModeRewardsOnTheNextFrame) {
    LocalAdService::SetDefaultMode(Mode::Instant);
    Ads* ads = MakeAds();
    int grants = 0;
    Listen(ads, "getMeSomeMoneyAd", &grants);
    Frames(1);
    ASSERT_TRUE(ads->ShowRewardBasedVideo("getMeSomeMoneyAd"));
    Frames(1);
    EXPECT_EQ(grants, 1);
}

TEST_F(AdsFlowTest, TheModeComesFromTheCommandLineElseTheSettingsAsset) {
    struct Case {
        const char* setting;      // adsMode in the settings asset; "" for none
        bool commandLine;         // SetDefaultMode(Local) was called
        Mode expected;
        const char* warning;      // nullptr: no warning
    };
    // The row with "none" and the command line set is the one that shows which source wins: the
    // result is Local, so the setting is overruled. An unknown word falls back to Local, and is
    // the only row with a warning.
    const Case cases[] = {
        {"", false, Mode::Local, nullptr},
        {"none", false, Mode::None, nullptr},
        {"instant", false, Mode::Instant, nullptr},
        {"local", false, Mode::Local, nullptr},
        {"none", true, Mode::Local, nullptr},
        {"sometimes", false, Mode::Local,
         "Ads: adsMode 'sometimes' in Config/TarnUtilsSettings is not none, local or instant; using local"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + (c.commandLine ? " with --ads local" : ""));
        // Order matters: the old engine goes first, then the log is emptied so that an earlier
        // row's warning is not counted, and the settings file is written before MakeAds creates
        // the next engine to read it.
        eng.reset();
        log.Clear();
        WriteSettings(c.setting);
        if (c.commandLine) LocalAdService::SetDefaultMode(Mode::Local);
        Ads* ads = MakeAds();
        ASSERT_NE(StandIn(ads), nullptr);
        EXPECT_EQ(StandIn(ads)->CurrentMode(), c.expected);
        if (c.warning)
            EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
        else
            EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    }
}

TEST_F(AdsFlowTest, TheAppKeyIsNeverLoggedNorShown) {
    // Every path that logs: loads failing and succeeding, shows, closes, rewards, banners, the
    // overlay on screen, a pause, a bad settings value.
    for (Mode mode : {Mode::None, Mode::Local, Mode::Instant}) {
        eng.reset();
        WriteSettings("bogus");
        LocalAdService::SetDefaultMode(mode);
        Ads* ads = MakeAds();
        int grants = 0;
        Listen(ads, "extraTimeAd", &grants);
        Frames(40);
        ads->ShowInterstitial();
        ads->RequestBanner();
        ads->ShowRewardBasedVideo("extraTimeAd");
        Eng().SetPaused(true);
        Frames(2);
        Eng().SetPaused(false);
        // 10 s let a video that was started play out and raise its reward and close events.
        Frames(80);
        // What the overlay shows, too.
        for (auto* text : Eng().FindObjectsOfType<engine::Text>(true))
            EXPECT_EQ(text->text.find(APP_KEY), std::string::npos) << text->text;
    }
    eng.reset();
    WriteSettings("");
    // The second half raises by hand events such as a failed banner or a failed show, so that
    // their log lines are covered as well.
    UseRecorder();
    MakeAds();
    Frames(20);
    recorder->bannerLoadFailed.Invoke(AdError{"no fill"});
    recorder->interstitialShowFailed.Invoke(AdError{"expired"});
    recorder->interstitialLoadFailed.Invoke(AdError{"no fill"});
    recorder->bannerClicked.Invoke();
    recorder->rewardedVideoRewarded.Invoke("extraTimeAd");
    EXPECT_EQ(recorder->appKey, APP_KEY);  // the key did reach the service

    // Guards the loop below, which would pass on an empty log. The log is not cleared between the
    // modes, so it holds the lines of every run above.
    ASSERT_FALSE(log.Entries().empty());
    for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find(APP_KEY), std::string::npos) << e.text;
}

}  // namespace
