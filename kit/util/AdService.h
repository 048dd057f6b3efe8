#pragma once
// What the advertising wrapper asks of an advertising mediation service. A phone build implements
// it over the network SDK; here LocalAdService stands in. The service raises its events through
// the notifications below, on the main thread.
#include <string>

#include "engine/Event.h"

namespace com::tarnwick::plinth::util {

struct AdError {
    std::string description;
};

class AdService {
public:
    virtual ~AdService() = default;

    virtual void Init(const std::string& appKey) = 0;  // must precede every other call
    virtual void ValidateIntegration() = 0;
    virtual void SetAdaptersDebug(bool on) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placement) = 0;
    virtual void LoadBanner() = 0;  // the standard banner size, at the bottom of the screen
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    // Called once a frame with the real (unscaled) frame time, for services that need a clock.
    virtual void Update(float /*unscaledDelta*/) {}

    engine::Event<> bannerLoaded;
    engine::Event<const AdError&> bannerLoadFailed;
    engine::Event<> bannerClicked;
    engine::Event<> bannerScreenPresented;
    engine::Event<> bannerScreenDismissed;
    engine::Event<> bannerLeftApplication;
    engine::Event<> interstitialReady;
    engine::Event<const AdError&> interstitialLoadFailed;
    engine::Event<> interstitialShowSucceeded;
    engine::Event<const AdError&> interstitialShowFailed;
    engine::Event<> interstitialClicked;
    engine::Event<> interstitialOpened;
    engine::Event<> interstitialClosed;
    engine::Event<> rewardedVideoOpened;
    engine::Event<> rewardedVideoClosed;
    engine::Event<bool> rewardedVideoAvailabilityChanged;
    engine::Event<> rewardedVideoStarted;
    engine::Event<> rewardedVideoEnded;
    engine::Event<const std::string&> rewardedVideoRewarded;  // the placement's name
    engine::Event<const AdError&> rewardedVideoShowFailed;
};

}  // namespace com::tarnwick::plinth::util
