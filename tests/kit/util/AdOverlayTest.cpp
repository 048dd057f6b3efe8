#include "kit/util/AdOverlay.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/DrawList.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kit/util/Ads.h"
#include "kit/util/LocalAdService.h"
#include "tests/kit/util/AdsFixture.h"

namespace {

using com::tarnwick::plinth::util::AdOverlay;
using com::tarnwick::plinth::util::Ads;
using com::tarnwick::plinth::util::LocalAdService;
using engine::LogLevel;
using engine::Vec2;

class AdOverlayTest : public varrow_test::AdsTest {
protected:
    // The wrapper on the stand-in, past its first frame, and its overlay.
    AdOverlay* Started() {
        ads = MakeAds();
        Frames(1);
        AdOverlay* overlay = ads->sceneObject().GetComponentInChildren<AdOverlay>();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns a pointer.
        EXPECT_NE(overlay, nullptr);
        return overlay;
    }

    // A finger down and up at a point, over two frames.
    void Tap(Vec2 point) {
        // Press and release each get a frame of their own, so the finger is seen down before it
        // goes up. A tap therefore uses 0.25 s of a running advert.
        Eng().input().PressFinger(0, point);
        Frames(1);
        Eng().input().ReleaseFinger(0, point);
        Frames(1);
    }

    static Vec2 Centre(const engine::Component& c) {
        // The result is in the screen coordinates that Tap passes on: a rectangle at (100, 40) of
        // size 200 x 80 gives (200, 80).
        const engine::Rect r = c.GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    bool Draws(const std::string& text) {
        // The list is built anew from the present state of the engine, and a text must equal a
        // whole command, so "Close" would not match "Close (no reward)".
        engine::DrawList list;
        engine::BuildDrawList(Eng(), list);
        for (const auto& c : list.commands)
            if (c.kind == engine::DrawCommand::Kind::Text && c.text == text) return true;
        return false;
    }

    Ads* ads = nullptr;
};

TEST_F(AdOverlayTest, HiddenUntilAnAdvertShows) {
    AdOverlay* overlay = Started();
    EXPECT_FALSE(overlay->Visible());
    EXPECT_FALSE(Draws("Advertisement"));
    engine::Canvas* canvas = overlay->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, AdOverlay::SORTING_ORDER);
    EXPECT_TRUE(canvas->IsRootCanvas());
}

TEST_F(AdOverlayTest, AnInterstitialCountsDownAndGoesAwayByItself) {
    AdOverlay* overlay = Started();
    Frames(24);  // loaded
    ASSERT_TRUE(ads->ShowInterstitial());
    Frames(1);
    EXPECT_TRUE(overlay->Visible());
    EXPECT_TRUE(Draws("Advertisement"));
    EXPECT_EQ(overlay->KindText(), "Interstitial");
    EXPECT_EQ(overlay->CountdownText(), "3");  // 2.875 s left
    EXPECT_EQ(overlay->CloseText(), "Close");
    // 9 frames have now run since the show, which leaves 1.875 s; the countdown rounds up, hence
    // "2".
    Frames(8);
    EXPECT_EQ(overlay->CountdownText(), "2");
    Frames(8);
    EXPECT_EQ(overlay->CountdownText(), "1");
    // 1 + 8 + 8 + 7 = 24 frames, exactly the 3 s of play.
    Frames(7);
    EXPECT_FALSE(overlay->Visible());
    EXPECT_FALSE(Draws("Advertisement"));
    EXPECT_TRUE(log.Contains("InterstitialAdClosedEvent event received", LogLevel::Info));
}

TEST_F(AdOverlayTest, ClosingARewardedVideoEarlyGivesNoReward) {
    AdOverlay* overlay = Started();
    int grants = 0;
    ads->onRewarded.Add([&grants](const std::string&) { ++grants; });
    bool closed = false;
    StandIn(ads)->rewardedVideoClosed.Add([&closed] { closed = true; });
    ASSERT_TRUE(ads->ShowRewardBasedVideo("extraTimeAd"));
    Frames(1);
    EXPECT_TRUE(overlay->Visible());
    EXPECT_EQ(overlay->KindText(), "Rewarded video");
    EXPECT_EQ(overlay->CountdownText(), "5");
    EXPECT_EQ(overlay->CloseText(), "Close (no reward)");

    Tap(Centre(*overlay->CloseButton()));  // the player's own finger on the button
    EXPECT_TRUE(closed);
    EXPECT_FALSE(overlay->Visible());
    // 6.25 s is more than the whole 5 s video, so a reward that the early close had only delayed
    // would have come by now.
    Frames(50);
    EXPECT_EQ(grants, 0);
    EXPECT_TRUE(ads->HasRewardedVideo());
}

TEST_F(AdOverlayTest, ClosingAnInterstitialEarlyRequestsTheNextOne) {
    AdOverlay* overlay = Started();
    Frames(24);
    ASSERT_TRUE(ads->ShowInterstitial());
    Frames(1);
    // Click acts at once: the overlay is already hidden and the close event logged before another
    // frame runs.
    overlay->CloseButton()->Click();
    EXPECT_FALSE(overlay->Visible());
    EXPECT_TRUE(log.Contains("InterstitialAdClosedEvent event received", LogLevel::Info));
    Frames(8);
    EXPECT_TRUE(ads->ShowInterstitial());  // loaded again after the close
}

TEST_F(AdOverlayTest, NothingUnderneathCanBePressedWhileAnAdvertShows) {
    // A screen-filling button on an ordinary canvas, as a popup's would be.
    int presses = 0;
    engine::Button* under = nullptr;
    {
        // The scope holds back the creation hooks until the block ends, when the button has its
        // image, size and listener.
        engine::Engine::BuildScope scope(Eng());
        engine::SceneObject* canvas = Eng().CreateObject("Screen");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* b = Eng().CreateObject("Button", canvas);
        b->AddComponent<engine::Image>();
        b->GetComponent<engine::RectTransform>()->StretchFill();
        under = b->AddComponent<engine::Button>();
        under->onClick.Add([&presses] { ++presses; });
    }
    AdOverlay* overlay = Started();
    const Vec2 middle{270, 480};
    // Shows first that the button does react at this point; without that, the unchanged count
    // under the advert would prove nothing.
    Tap(middle);
    EXPECT_EQ(presses, 1);

    ASSERT_TRUE(ads->ShowRewardBasedVideo("getMeSomeMoneyAd"));
    Frames(1);
    const auto hits = Eng().ui().RaycastAll(middle);
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front().sceneObject->IsChildOf(&overlay->sceneObject()));
    Tap(middle);
    EXPECT_EQ(presses, 1);

    // With the 3 frames since the show this makes 43, past the 40 that a 5 s video takes.
    Frames(40);  // the video ends
    EXPECT_FALSE(overlay->Visible());
    Tap(middle);
    EXPECT_EQ(presses, 2);
}

TEST_F(AdOverlayTest, TheOverlayOutlivesSceneLoadsWithTheWrapper) {
    Eng().RegisterScene("Next", [](engine::Engine&) {});
    AdOverlay* overlay = Started();
    ASSERT_TRUE(ads->ShowRewardBasedVideo("getMeSomeMoneyAd"));
    Eng().LoadScene("Next");
    Frames(1);
    EXPECT_TRUE(overlay->IsAlive());
    EXPECT_TRUE(overlay->Visible());
}

TEST_F(AdOverlayTest, AServiceThatDrawsItsOwnAdvertsGetsNoOverlay) {
    // Must come before MakeAds, since the factory only affects services made after it.
    UseRecorder();
    ads = MakeAds();
    Frames(1);
    EXPECT_EQ(ads->sceneObject().GetComponentInChildren<AdOverlay>(true), nullptr);
}

TEST_F(AdOverlayTest, AnOverlayWhoseWrapperIsGoneShowsNothing) {
    AdOverlay* overlay = Started();
    ASSERT_TRUE(ads->ShowRewardBasedVideo("getMeSomeMoneyAd"));
    Frames(1);
    ASSERT_TRUE(overlay->Visible());
    Eng().Destroy(ads);  // the component only: its scene object and the overlay stay
    Frames(1);
    EXPECT_FALSE(overlay->Visible());
    EXPECT_EQ(overlay->Showing(), nullptr);
}

}  // namespace
