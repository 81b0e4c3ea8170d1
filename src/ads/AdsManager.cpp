/*
 * Puts one object between the game and its display and video networks, and turns their callbacks
 * into a reward event. awake claims the static instance, start hands over the overlay and
 * initialises both networks, and onDisplayInitialized then requests the first rewarded video and
 * interstitial. The calls that query, load or show ads run inside guarded, so an exception becomes
 * false. DisplayRewardBasedVideoAd, DisplayInterstitial and DisplayBannerAd all point to the same
 * display network; each being non-null tells only that its kind of ad has been set up. Only the
 * registered instance advances the networks' clock.
 */
#include "ads/AdsManager.h"

#include <exception>

#include "ads/AdOverlay.h"
#include "platform/ads.h"
#include "platform/scene.h"
#include "platform/system.h"

using glamora::AdNetworks;
using glamora::DisplayAdNetwork;
using glamora::Handle;
using glamora::Log;
using glamora::VideoAdNetwork;

namespace {

// Runs a network call; a failure of any kind counts as "not ready" (false) and is otherwise ignored.
template <class F>
bool guarded(F&& call) {
    try {
        // The callable must return something that converts to bool, which is why steps without an
        // answer of their own end in "return true".
        return call();
    } catch (const std::exception& e) {
        Log::warning(std::string("Ads: a network call failed: ") + e.what());
    } catch (...) {
        Log::warning("Ads: a network call failed");
    }
    return false;
}

struct BannerPlacement {
    BannerAdPos pos;
    glamora::BannerSize size;
    glamora::BannerPosition position;
};

// The banner size and place of each BannerAdPos value: smart banners take the full width.
constexpr BannerPlacement kBannerPlacements[] = {
    {BannerAdPos::Bottom, glamora::BannerSize::Standard, glamora::BannerPosition::Bottom},
    {BannerAdPos::BottomSmart, glamora::BannerSize::Smart, glamora::BannerPosition::Bottom},
    {BannerAdPos::BottomLeft, glamora::BannerSize::Standard, glamora::BannerPosition::BottomLeft},
    {BannerAdPos::BottomRight, glamora::BannerSize::Standard, glamora::BannerPosition::BottomRight},
    {BannerAdPos::Center, glamora::BannerSize::Standard, glamora::BannerPosition::Center},
    {BannerAdPos::Top, glamora::BannerSize::Standard, glamora::BannerPosition::Top},
    {BannerAdPos::TopSmart, glamora::BannerSize::Smart, glamora::BannerPosition::Top},
    {BannerAdPos::TopLeft, glamora::BannerSize::Standard, glamora::BannerPosition::TopLeft},
    {BannerAdPos::TopRight, glamora::BannerSize::Standard, glamora::BannerPosition::TopRight},
};

// nullptr for a value outside the table.
const BannerPlacement* placementOf(BannerAdPos pos) {
    for (const BannerPlacement& placement : kBannerPlacements)
        if (placement.pos == pos) return &placement;
    return nullptr;
}

}  // namespace

// The operations registered are calls without argument or result; ShowDisplayBannerAd, which needs
// a place, and the readiness queries, which return a value, are not among them.
void AdsManager::describe(glamora::Reflection& r) {
    r.field("Android_Display_BannerAdID", &AdsManager::Android_Display_BannerAdID);
    r.field("Android_Display_Interstial_AdID", &AdsManager::Android_Display_Interstial_AdID);
    r.field("Android_Display_RewardedAdID", &AdsManager::Android_Display_RewardedAdID);
    r.field("IOS_Display_Banner_AdID", &AdsManager::IOS_Display_Banner_AdID);
    r.field("IOS_Display_Interstial_AdID", &AdsManager::IOS_Display_Interstial_AdID);
    r.field("IOS_Display_Rewarded_AdID", &AdsManager::IOS_Display_Rewarded_AdID);
    r.field("Android_Video_AdID", &AdsManager::Android_Video_AdID);
    r.field("IOS_Video_AdID", &AdsManager::IOS_Video_AdID);
    r.field("IsChildDirected", &AdsManager::IsChildDirected);
    r.field("TestDeviceIds", &AdsManager::TestDeviceIds);
    r.operation("RequestDisplayRewardBasedVideo", &AdsManager::RequestDisplayRewardBasedVideo);
    r.operation("RequestDisplayInterstitialAds", &AdsManager::RequestDisplayInterstitialAds);
    r.operation("ShowVideoAd", &AdsManager::ShowVideoAd);
    r.operation("ShowVideoRewarded", &AdsManager::ShowVideoRewarded);
    r.operation("ShowDisplayRewardeVideoAd", &AdsManager::ShowDisplayRewardeVideoAd);
    r.operation("showDisplayInterstitialAd", &AdsManager::showDisplayInterstitialAd);
    r.operation("HideDisplayBannerAd", &AdsManager::HideDisplayBannerAd);
    r.operation("RewardUser", &AdsManager::RewardUser);
}

DisplayAdNetwork* AdsManager::displayNetwork() {
    AdNetworks* networks = AdNetworks::current();
    // The address of an object the networks own: it is never deleted here.
    return networks ? &networks->display() : nullptr;
}

VideoAdNetwork* AdsManager::videoNetwork() {
    AdNetworks* networks = AdNetworks::current();
    return networks ? &networks->video() : nullptr;
}

// ---- creation and start-up ----

void AdsManager::awake() {
    // A later copy leaves before it touches instance or is marked persistent, so the first one
    // stays in charge.
    if (instance && instance != this) {
        element().destroy();
        return;
    }
    instance = this;
    glamora::Engine::get().scenes().markPersistent(element());
}

void AdsManager::start() {
    // A copy that lost in awake must not go on, or it would replace the presenter and the video
    // listener of the registered one.
    if (instance != this) return;
    AdNetworks* networks = AdNetworks::current();
    if (!networks) {
        Log::error("Ads: this program runs without ad networks; no ad will show");
        return;
    }
    m_overlay = element().getComponentInChildren<AdOverlay>();
    networks->setPresenter(m_overlay);

    DisplayAdNetwork& display = networks->display();
    display.setIOSAppPauseOnBackground(true);
    display.setRequestConfiguration(
        {TestDeviceIds, IsChildDirected ? DisplayAdNetwork::ChildDirected::Yes : DisplayAdNetwork::ChildDirected::No});
    // The notice comes from the network's own thread; the rest of the start-up runs at the next frame.
    Handle<AdsManager> self(this);
    // The callback holds a handle, not this: the manager may be destroyed between the notice and
    // the next frame, and get() is then null. It is resolved inside the posted function, so the
    // manager is touched on the main thread only.
    display.initialize([self] {
        glamora::MainThreadQueue::post([self] {
            if (AdsManager* manager = self.get()) manager->onDisplayInitialized();
        });
    });

    VideoAdNetwork& video = networks->video();
    // Set before initialize, so that no notice of the start-up is missed. The network keeps this
    // pointer until onDestroy clears it.
    video.setListener(this);
    video.initialize(Android_Video_AdID);
}

void AdsManager::onDisplayInitialized() {
    Log::info("Initialize Successfully...");
    // A repeated notice does not attach the handlers again, though it does request both ads again.
    // The handlers go on before the first load, so its result is heard.
    if (!DisplayRewardBasedVideoAd) {
        DisplayRewardBasedVideoAd = displayNetwork();
        attachRewardedVideoHandlers();
    }
    RequestDisplayRewardBasedVideo();
    RequestDisplayInterstitialAds();
}

void AdsManager::attachRewardedVideoHandlers() {
    if (!DisplayRewardBasedVideoAd) return;
    Handle<AdsManager> self(this);
    DisplayAdNetwork::Listener handlers;
    handlers.loaded = [] { Log::info("HandleRewardBasedVideoLoaded event received"); };
    handlers.failedToLoad = [](const std::string& message) {
        Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    };
    handlers.opened = [] { Log::info("HandleRewardBasedVideoOpened event received"); };
    handlers.started = [] { Log::info("HandleRewardBasedVideoStarted event received"); };
    // The reward's kind and amount are ignored: each call counts as one reward. onDestroy leaves
    // this listener in place, so the handle is what stops a late reward from reaching a destroyed
    // manager.
    handlers.rewarded = [self](const std::string&, double) {
        if (AdsManager* manager = self.get()) manager->RewardUser();
    };
    handlers.closed = [] { Log::info("HandleRewardBasedVideoClosed event received"); };
    handlers.leftApplication = [] { Log::info("HandleRewardBasedVideoLeftApplication event received"); };
    DisplayRewardBasedVideoAd->setRewardedListener(std::move(handlers));
}

double AdsManager::nextChangeIn() const {
    AdNetworks* networks = AdNetworks::current();
    // Any other copy reports no change, in step with update, which does nothing for it.
    return instance == this && networks ? networks->nextChangeIn() : kNoChange;
}

void AdsManager::update(float dt) {
    // Only one object may pass dt on; a second would run the networks' clock twice as fast.
    if (instance != this) return;
    if (AdNetworks* networks = AdNetworks::current()) networks->advance(dt);
}

void AdsManager::onDestroy() {
    // A duplicate destroyed by awake also comes here and must not unregister the real instance.
    if (instance != this) return;
    instance = nullptr;
    if (AdNetworks* networks = AdNetworks::current()) {
        // The overlay lies below this element and the listener is this object, so the networks
        // would otherwise keep pointers to both after they are gone.
        networks->setPresenter(nullptr);
        networks->video().setListener(nullptr);
    }
}

// ---- the video network ----

bool AdsManager::IsVideoAdsLoaded() {
    return guarded([] {
        VideoAdNetwork* video = videoNetwork();
        return video && video->isReady(VideoAdNetwork::kVideo);
    });
}

void AdsManager::ShowVideoAd() {
    // This check also proves that the video network exists, which the lambda below relies on when
    // it uses the pointer untested.
    if (!IsVideoAdsLoaded()) return;
    guarded([] { return videoNetwork()->show(); });
}

bool AdsManager::IsVideoRewardedLoaded() {
    return guarded([] {
        VideoAdNetwork* video = videoNetwork();
        return video && video->isReady(VideoAdNetwork::kRewardedVideo);
    });
}

void AdsManager::ShowVideoRewarded() {
    if (IsVideoRewardedLoaded())
        guarded([] { return videoNetwork()->show(VideoAdNetwork::kRewardedVideo); });
    else
        Log::info("Rewarded video is not ready at the moment! Please try again later!");
}

// The listener interface asks for these three; readiness is polled through the queries above
// instead.
void AdsManager::onReady(const std::string&) {}
void AdsManager::onStart(const std::string&) {}
void AdsManager::onError(const std::string&) {}

void AdsManager::onFinish(const std::string& placement, VideoAdNetwork::FinishResult result) {
    using Result = VideoAdNetwork::FinishResult;
    // Only a finished "rewardedVideo" placement pays. A finished plain "video" raises nothing, and
    // neither does a result other than Finished.
    if (result == Result::Failed)
        Log::warning("The ad did not finish due to an error.");
    else if (result == Result::Finished && placement == VideoAdNetwork::kRewardedVideo)
        RewardUser();
}

// ---- the display network ----

bool AdsManager::IsDisplayVideoLoaded() {
    return guarded([this] {
        if (!DisplayRewardBasedVideoAd) return false;
        if (DisplayRewardBasedVideoAd->isRewardedLoaded()) return true;
        // Asking has a side effect: when nothing is loaded, the query starts a load and still
        // answers false, so a later call finds the video once it has arrived.
        RequestDisplayRewardBasedVideo();
        return false;
    });
}

void AdsManager::RequestDisplayRewardBasedVideo() {
    guarded([this] {
        if (!DisplayRewardBasedVideoAd) return false;
        DisplayRewardBasedVideoAd->loadRewarded(Android_Display_RewardedAdID);
        return true;
    });
}

void AdsManager::ShowDisplayRewardeVideoAd() {
    guarded([this] {
        // Each test protects the next: no network object, then nothing loaded, then the show
        // itself. Unlike IsDisplayVideoLoaded, this starts no new load.
        return DisplayRewardBasedVideoAd && DisplayRewardBasedVideoAd->isRewardedLoaded() &&
               DisplayRewardBasedVideoAd->showRewarded();
    });
}

void AdsManager::showDisplayInterstitialAd() {
    guarded([this] { return DisplayInterstitial && DisplayInterstitial->showInterstitial(); });
}

bool AdsManager::IsDisplayInterstitialLoaded() {
    return guarded([this] {
        if (!DisplayInterstitial) return false;  // none requested yet: the display network is not ready
        if (DisplayInterstitial->isInterstitialLoaded()) return true;
        // Closing an interstitial requests no other, so this query is where the next load starts
        // once the loaded one is gone.
        RequestDisplayInterstitialAds();
        return false;
    });
}

void AdsManager::RequestDisplayInterstitialAds() {
    guarded([this] {
        DisplayAdNetwork* display = displayNetwork();
        if (!display) return false;
        // These handlers capture nothing, so they may outlive the manager.
        DisplayAdNetwork::Listener handlers;
        handlers.closed = [] {};  // no new interstitial is requested
        handlers.failedToLoad = [](const std::string& message) {
            Log::info("HandleInterstitialFailedToLoad event received with message: " + message);
        };
        handlers.loaded = [] { Log::info("HandleInterstitialLoaded event received"); };
        display->loadInterstitial(Android_Display_Interstial_AdID, std::move(handlers));
        // Set after loadInterstitial returns: if the first call throws, this stays null and
        // IsDisplayInterstitialLoaded goes on answering false.
        DisplayInterstitial = display;
        return true;
    });
}

void AdsManager::ShowDisplayBannerAd(BannerAdPos position) {
    // The old banner goes first, even for a value outside the table, which therefore ends with no
    // banner at all. TopSmart, for example, becomes size Smart at place Top.
    HideDisplayBannerAd();
    const BannerPlacement* placement = placementOf(position);
    if (!placement) return;
    guarded([this, placement] {
        DisplayAdNetwork* display = displayNetwork();
        if (!display) return false;
        display->showBanner(Android_Display_BannerAdID, placement->size, placement->position);
        DisplayBannerAd = display;
        return true;
    });
}

void AdsManager::HideDisplayBannerAd() {
    guarded([this] {
        // Null until a first banner has been shown. It is not cleared on hiding, so a second hide
        // calls hideBanner again.
        if (!DisplayBannerAd) return false;
        DisplayBannerAd->hideBanner();
        return true;
    });
}

void AdsManager::RewardUser() {
    // Raised on the registered instance, not on this, so screens need to listen only there; with
    // none registered the reward is dropped.
    if (instance) instance->OnRewardedVideoLoadedSuccfully.raise();
}
