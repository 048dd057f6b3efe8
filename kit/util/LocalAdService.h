#pragma once
// The stand-in advertising service used where no real network SDK exists (desktop, tests, CI).
// It behaves like a mediation service from the wrapper's side: loads take a little while, an
// advert plays for a few seconds, and a rewarded video reports its reward only when watched to
// the end. Modes:
//   None    - nothing is ever available; every interstitial load fails after a short delay
//   Local   - loads finish after loadSeconds; adverts play for their duration
//   Instant - loads finish on the next frame; adverts finish on the next frame
#include <string>

#include "kit/util/AdService.h"

namespace com::tarnwick::plinth::util {

class LocalAdService : public AdService {
public:
    enum class Mode { None, Local, Instant };

    // The mode new services start in, Local until set. Setting it (the command line's --ads)
    // marks it chosen, and a chosen mode wins over the settings asset's adsMode. Kept until the
    // current engine ends (set before any engine runs: until the next one ends).
    static void SetDefaultMode(Mode mode);
    static Mode DefaultMode();
    static bool DefaultModeChosen();
    // "none", "local", "instant"; false for anything else.
    static bool ParseMode(const std::string& text, Mode& out);

    explicit LocalAdService(Mode mode = DefaultMode());

    float loadSeconds = 1.0f;          // simulated network load
    float interstitialSeconds = 3.0f;  // how long an interstitial plays before it closes itself
    float rewardedSeconds = 5.0f;      // how long a rewarded video plays before it rewards

    void Init(const std::string& appKey) override;
    void ValidateIntegration() override {}
    void SetAdaptersDebug(bool) override {}
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReadyFlag; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(const std::string& placement) override;
    void LoadBanner() override;
    void DisplayBanner() override { bannerShown = true; }
    void HideBanner() override { bannerShown = false; }
    void OnApplicationPause(bool paused) override { this->paused = paused; }
    void Update(float unscaledDelta) override;

    // An advert on screen: what an overlay shows, and the player's close button.
    enum class Showing { Nothing, Interstitial, Rewarded };
    Showing NowShowing() const { return showing; }
    float SecondsLeft() const { return showLeft; }
    const std::string& Placement() const { return placement; }
    // The player closes the advert early: an interstitial closes, a rewarded video closes without
    // its reward.
    void CloseEarly();
    Mode CurrentMode() const { return mode; }
    bool Initialised() const { return initialised; }

private:
    void Finish(bool watchedToEnd);

    Mode mode;
    bool initialised = false;
    bool paused = false;
    bool interstitialLoading = false;
    bool interstitialReadyFlag = false;
    float interstitialLoadLeft = 0;
    bool bannerLoading = false;
    bool bannerShown = false;
    float bannerLoadLeft = 0;
    Showing showing = Showing::Nothing;
    float showLeft = 0;
    std::string placement;
};

}  // namespace com::tarnwick::plinth::util
