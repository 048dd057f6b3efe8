/*
 * Plays out adverts with countdowns: the load and show calls set a state and a time left, and
 * Update counts that time down and raises the closing events. An interstitial must be loaded
 * before it can be shown, while a rewarded video needs only Init and a free screen. Both kinds
 * share one showing state and one countdown, so at most one advert is on screen. Either kind ends
 * in Finish.
 */
#include "kit/util/LocalAdService.h"

#include "engine/Engine.h"

namespace com::tarnwick::plinth::util {
namespace {
LocalAdService::Mode defaultMode = LocalAdService::Mode::Local;
bool defaultModeChosen = false;
}  // namespace

void LocalAdService::SetDefaultMode(Mode m) {
    defaultMode = m;
    defaultModeChosen = true;
    engine::Engine::ResetAtEnd(&defaultMode, [] {
        defaultMode = Mode::Local;
        defaultModeChosen = false;
    });
}
LocalAdService::Mode LocalAdService::DefaultMode() { return defaultMode; }
bool LocalAdService::DefaultModeChosen() { return defaultModeChosen; }

// Matches the exact lower-case words; out keeps its old value when the result is false.
bool LocalAdService::ParseMode(const std::string& text, Mode& out) {
    if (text == "none") out = Mode::None;
    else if (text == "local") out = Mode::Local;
    else if (text == "instant") out = Mode::Instant;
    else return false;
    return true;
}

LocalAdService::LocalAdService(Mode m) : mode(m) {}

void LocalAdService::Init(const std::string& /*appKey*/) {
    // The key would go to the network SDK; the stand-in has no use for it and keeps no copy.
    initialised = true;
}

void LocalAdService::LoadInterstitial() {
    // A repeated call does not restart a running countdown, and a ready interstitial must be shown
    // before another can load. Loading the next one while the first is on screen is allowed, since
    // showing clears the ready flag.
    if (!initialised || interstitialReadyFlag || interstitialLoading) return;
    interstitialLoading = true;
    interstitialLoadLeft = mode == Mode::Instant ? 0.0f : loadSeconds;
}

void LocalAdService::ShowInterstitial() {
    // Also refuses while another advert is on screen; the ready flag then stays set, so the loaded
    // interstitial can be shown later.
    if (!interstitialReadyFlag || showing != Showing::Nothing) {
        interstitialShowFailed.Invoke(AdError{"no interstitial ready"});
        return;
    }
    interstitialReadyFlag = false;
    showing = Showing::Interstitial;
    showLeft = mode == Mode::Instant ? 0.0f : interstitialSeconds;
    interstitialOpened.Invoke();
    interstitialShowSucceeded.Invoke();
}

bool LocalAdService::IsRewardedVideoAvailable() const {
    return initialised && mode != Mode::None && showing == Showing::Nothing;
}

void LocalAdService::ShowRewardedVideo(const std::string& name) {
    if (!IsRewardedVideoAvailable()) {
        rewardedVideoShowFailed.Invoke(AdError{"no rewarded video available"});
        return;
    }
    showing = Showing::Rewarded;
    placement = name;
    showLeft = mode == Mode::Instant ? 0.0f : rewardedSeconds;
    rewardedVideoOpened.Invoke();
    rewardedVideoStarted.Invoke();
}

void LocalAdService::LoadBanner() {
    if (!initialised || bannerLoading) return;
    bannerLoading = true;
    bannerLoadLeft = mode == Mode::Instant ? 0.0f : loadSeconds;
}

void LocalAdService::CloseEarly() {
    if (showing != Showing::Nothing) Finish(false);
}

void LocalAdService::Finish(bool watchedToEnd) {
    // The state is cleared before any event goes out, so a handler may start the next advert from
    // inside its callback.
    const Showing was = showing;
    showing = Showing::Nothing;
    showLeft = 0;
    if (was == Showing::Interstitial) {
        interstitialClosed.Invoke();
    } else if (was == Showing::Rewarded) {
        // A copy, because a handler of the ended event may show another rewarded video and so
        // overwrite placement before the reward is reported.
        const std::string name = placement;
        if (watchedToEnd) {
            rewardedVideoEnded.Invoke();
            rewardedVideoRewarded.Invoke(name);
        }
        rewardedVideoClosed.Invoke();
        // Asked afresh here: false if a handler has already put another advert on screen.
        rewardedVideoAvailabilityChanged.Invoke(IsRewardedVideoAvailable());
    }
}

void LocalAdService::Update(float dt) {
    // A pause freezes the load and show countdowns alike; they resume where they stopped.
    if (!initialised || paused) return;
    if (interstitialLoading) {
        interstitialLoadLeft -= dt;
        if (interstitialLoadLeft <= 0 || mode == Mode::Instant) {
            // Cleared before the events, so a handler can start a new load at once. With
            // loadSeconds 1.0 and dt 0.25, the fourth Update gets here.
            interstitialLoading = false;
            if (mode == Mode::None) {
                // Fails after the delay, so the wrapper's retry-at-once cannot spin.
                interstitialLoadLeft = 0;
                interstitialLoadFailed.Invoke(AdError{"no fill"});
            } else {
                interstitialReadyFlag = true;
                interstitialReady.Invoke();
            }
        }
    }
    if (bannerLoading) {
        bannerLoadLeft -= dt;
        if (bannerLoadLeft <= 0 || mode == Mode::Instant) {
            bannerLoading = false;
            if (mode == Mode::None) bannerLoadFailed.Invoke(AdError{"no fill"});
            else bannerLoaded.Invoke();
        }
    }
    if (showing != Showing::Nothing) {
        showLeft -= dt;
        // The only call that passes true, so a reward needs the countdown to run out here.
        if (showLeft <= 0 || mode == Mode::Instant) Finish(true);
    }
}

}  // namespace com::tarnwick::plinth::util
