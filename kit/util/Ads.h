#pragma once
// A thin wrapper around the advertising mediation service: initialises it at the first frame,
// keeps an interstitial preloaded, shows interstitials and rewarded videos on request, and turns
// the service's reward event into onRewarded. The app key comes from the kit settings and is
// handed to the service unchanged: it is never logged, shown or stored elsewhere.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "kit/util/AdService.h"
#include "kit/util/OnRewarded.h"

namespace com::tarnwick::plinth::util {

class Ads : public engine::Component {
public:
    OnRewarded onRewarded;

    // Which service a new Ads talks to; by default the local stand-in (see LocalAdService).
    // Kept until the current engine ends (set before any engine runs: until the next one ends).
    using ServiceFactory = std::function<std::unique_ptr<AdService>()>;
    static void SetServiceFactory(ServiceFactory factory);

    void RequestInterstitial();
    bool ShowInterstitial();
    bool HasRewardedVideo() const;
    bool ShowRewardBasedVideo(const std::string& placementId);
    void RequestRewardBasedVideo() {}
    void RequestBanner();
    void ShowBanner();
    void HideBanner();

    AdService* Service() const { return service.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void RequestAds();
    engine::Task RequestInterstitialLater();
    void Subscribe();

    std::string APP_KEY;
    std::unique_ptr<AdService> service;
    bool initialised = false;
};

}  // namespace com::tarnwick::plinth::util
