#pragma once
// The one object through which the game uses its two ad networks: the display network (banners, interstitials,
// rewarded videos) and the video network (placements "video" and "rewardedVideo"). The main menu activates the
// element that carries it; the first one registers itself in `instance` and survives every scene switch, a later
// one destroys itself at once. It starts both networks, keeps a display interstitial and rewarded video loading,
// answers whether an ad is ready, shows ads, and turns a completed rewarded video of either network into one event,
// OnRewardedVideoLoadedSuccfully, that the screens giving rewards listen to (listeners of closed screens are
// skipped).
//
// Every answer is "not ready" rather than a failure: without the networks, before the display network has
// initialised, or when a network call fails. The local networks run on this facade's clock (its update) and draw
// on the AdOverlay below its element.
#include <string>
#include <vector>

#include "ads/BannerAdPos.h"
#include "platform/ads.h"
#include "platform/scene.h"

class AdOverlay;

class AdsManager : public glamora::Behaviour, private glamora::VideoAdNetwork::Listener {
    GLAMORA_COMPONENT(AdsManager)
public:
    // ---- settings (layout fields) ----
    std::string Android_Display_BannerAdID;
    std::string Android_Display_Interstial_AdID;
    std::string Android_Display_RewardedAdID;
    std::string IOS_Display_Banner_AdID;  // the iOS identifiers are kept for the iOS build; never read here
    std::string IOS_Display_Interstial_AdID;
    std::string IOS_Display_Rewarded_AdID;
    std::string Android_Video_AdID;
    std::string IOS_Video_AdID;
    bool IsChildDirected = false;
    // The display network's test devices: the simulator marker and this device's identifier.
    std::vector<std::string> TestDeviceIds;

    // ---- the network objects in use (none until created; they live inside the display network) ----
    glamora::DisplayAdNetwork* DisplayBannerAd = nullptr;            // the banner last created
    glamora::DisplayAdNetwork* DisplayRewardBasedVideoAd = nullptr;  // set once the display network is ready
    glamora::DisplayAdNetwork* DisplayInterstitial = nullptr;        // the interstitial last requested

    // Raised once per completed rewarded video of either network.
    glamora::Event OnRewardedVideoLoadedSuccfully;

    static inline AdsManager* instance = nullptr;
    // Forgets the registered instance (tests).
    static void resetInstance() { instance = nullptr; }

    // ---- the video network ----
    bool IsVideoAdsLoaded();
    void ShowVideoAd();
    bool IsVideoRewardedLoaded();
    void ShowVideoRewarded();

    // ---- the display network ----
    bool IsDisplayVideoLoaded();
    void RequestDisplayRewardBasedVideo();
    void ShowDisplayRewardeVideoAd();
    void showDisplayInterstitialAd();
    bool IsDisplayInterstitialLoaded();
    void RequestDisplayInterstitialAds();
    void ShowDisplayBannerAd(BannerAdPos position);
    void HideDisplayBannerAd();

    // Raises OnRewardedVideoLoadedSuccfully on the registered instance.
    void RewardUser();

    void describe(glamora::Reflection& r) override;
    void awake() override;
    void start() override;
    void update(float dt) override;
    // The ad networks' next answer, or every frame while an ad is shown.
    double nextChangeIn() const override;
    void onDestroy() override;

private:
    // Start-up step 4, on the main thread once the display network has initialised.
    void onDisplayInitialized();
    void attachRewardedVideoHandlers();
    // The networks of this run (nullptr when the program has none).
    static glamora::DisplayAdNetwork* displayNetwork();
    static glamora::VideoAdNetwork* videoNetwork();

    // ---- the video network's notices ----
    void onReady(const std::string& placement) override;
    void onStart(const std::string& placement) override;
    void onError(const std::string& message) override;
    void onFinish(const std::string& placement, glamora::VideoAdNetwork::FinishResult result) override;

    AdOverlay* m_overlay = nullptr;  // below this element; the networks draw on it while this is the instance
};
