#include "kit/util/Ads.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/util/AdOverlay.h"
#include "kit/util/LocalAdService.h"

namespace com::tarnwick::plinth::util {
namespace {
Ads::ServiceFactory& Factory() {
    static Ads::ServiceFactory factory;
    return factory;
}

// The stand-in's mode: the command line's when it gave one, else the settings asset's adsMode,
// else Local.
LocalAdService::Mode StandInMode(const config::TarnUtilsSettings* settings) {
    if (LocalAdService::DefaultModeChosen() || !settings || settings->adsMode.empty())
        return LocalAdService::DefaultMode();
    // Has no value yet; it is read only after ParseMode has returned true.
    LocalAdService::Mode mode;
    if (LocalAdService::ParseMode(settings->adsMode, mode)) return mode;
    engine::Log::Warning("Ads: adsMode '" + settings->adsMode + "' in " + config::TarnUtilsSettings::RESOURCE_PATH +
                         " is not none, local or instant; using local");
    return LocalAdService::Mode::Local;
}
}  // namespace

// Has to run before Awake, which reads the factory once; a later call does not replace a service
// already created.
void Ads::SetServiceFactory(ServiceFactory factory) {
    Factory() = std::move(factory);
    engine::Engine::ResetAtEnd(&Factory(), [] { Factory() = nullptr; });
}

void Ads::Awake() {
    auto settings = config::TarnUtilsSettings::Instance();
    APP_KEY = settings ? settings->mediationAndroidId : std::string();
    service = Factory() ? Factory()() : std::make_unique<LocalAdService>(StandInMode(settings.get()));
}

void Ads::Start() {
    RequestAds();
    // The stand-in has no screen of its own; a real SDK draws its adverts itself.
    if (dynamic_cast<LocalAdService*>(service.get())) AdOverlay::Create(*this);
}

void Ads::RequestAds() {
    if (!service) return;
    service->Init(APP_KEY);
    service->ValidateIntegration();
    // Listeners are attached before initialised opens the load and show calls, so the events those
    // calls raise find them in place.
    Subscribe();
    service->SetAdaptersDebug(true);
    initialised = true;
    StartTask(RequestInterstitialLater());
}

engine::Task Ads::RequestInterstitialLater() {
    co_await engine::Seconds{2.0f};
    // The service may have gone during the wait; RequestInterstitial checks for it again.
    RequestInterstitial();
}

void Ads::Subscribe() {
    using engine::Log;
    AdService& s = *service;
    s.bannerLoaded.Add([this] { ShowBanner(); }, this);
    s.bannerLoadFailed.Add([](const AdError& e) { Log::Info("BannerAdLoadFailedEvent event received with message: " + e.description); }, this);
    s.bannerClicked.Add([] { Log::Info("BannerAdClickedEvent event received"); }, this);
    s.bannerScreenPresented.Add([] { Log::Info("BannerAdScreenPresentedEvent event received"); }, this);
    s.bannerScreenDismissed.Add([] { Log::Info("BannerAdScreenDismissedEvent event received"); }, this);
    s.bannerLeftApplication.Add([] { Log::Info("BannerAdLeftApplicationEvent event received"); }, this);
    s.interstitialReady.Add([] { Log::Info("InterstitialAdReadyEvent event received."); }, this);
    s.interstitialLoadFailed.Add([this](const AdError& e) {
        Log::Info("InterstitialAdLoadFailedEvent event received with message: " + e.description);
        RequestInterstitial();
    }, this);
    s.interstitialShowSucceeded.Add([] { Log::Info("HandleInterstitialOpened event received"); }, this);
    s.interstitialShowFailed.Add([](const AdError&) { Log::Info("InterstitialAdShowFailedEvent event received"); }, this);
    s.interstitialClicked.Add([] { Log::Info("InterstitialAdClickedEvent event received"); }, this);
    s.interstitialOpened.Add([] { Log::Info("InterstitialAdOpenedEvent event received"); }, this);
    s.interstitialClosed.Add([this] {
        Log::Info("InterstitialAdClosedEvent event received");
        RequestInterstitial();
    }, this);
    s.rewardedVideoRewarded.Add([this](const std::string& placement) {
        if (onRewarded.HasListeners()) onRewarded.Invoke(placement);
    }, this);
}

void Ads::Update() {
    // Unscaled time keeps an advert's clock running while the game's time scale is zero.
    if (service && initialised) service->Update(engine().time.unscaledDeltaTime);
}

void Ads::OnDestroy() {
    if (!service) return;
    // Destroying the service also ends its events, whose listeners hold this; later calls find the
    // pointer null and do nothing.
    service.reset();
}

void Ads::OnApplicationPause(bool paused) {
    if (service && initialised) service->OnApplicationPause(paused);
}

void Ads::RequestInterstitial() {
    if (service && initialised) service->LoadInterstitial();
}

// True means the service was asked to show the advert, not that it appeared; a failure is reported
// through interstitialShowFailed.
bool Ads::ShowInterstitial() {
    if (!service || !initialised || !service->IsInterstitialReady()) return false;
    service->ShowInterstitial();
    return true;
}

bool Ads::HasRewardedVideo() const { return service && initialised && service->IsRewardedVideoAvailable(); }

// The return value says nothing about the reward, which arrives separately through onRewarded with
// the placement's name.
bool Ads::ShowRewardBasedVideo(const std::string& placementId) {
    if (!HasRewardedVideo()) return false;
    service->ShowRewardedVideo(placementId);
    return true;
}

void Ads::RequestBanner() {
    if (service && initialised) service->LoadBanner();
}
void Ads::ShowBanner() {
    if (service && initialised) service->DisplayBanner();
}
void Ads::HideBanner() {
    if (service && initialised) service->HideBanner();
}

}  // namespace com::tarnwick::plinth::util
