#pragma once
// The local display network: banners, interstitials and rewarded videos showing our own promotions. It
// initialises on a background thread and reports completion from that thread (the ad facade moves on to the main
// thread itself); every other callback comes from advance(), which the frame loop (or a test) calls with the
// elapsed virtual time, so every timing rule is exact.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/AdPresenter.h"
#include "services/AdSettings.h"

namespace glamora {

class DisplayAdNetwork {
public:
    enum class ChildDirected { Unspecified, Yes, No };
    struct RequestConfiguration {
        std::vector<std::string> testDeviceIds;
        ChildDirected childDirected = ChildDirected::Unspecified;
    };
    // Callbacks of one ad object; any may be empty. The interstitial uses loaded, failedToLoad, opened, closed
    // and leftApplication; the rewarded video all of them.
    struct Listener {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failedToLoad;
        std::function<void()> opened;
        std::function<void()> started;
        std::function<void(const std::string& type, double amount)> rewarded;
        std::function<void()> closed;
        std::function<void()> leftApplication;
    };
    // This machine's identifier as the network sees it, for the test-device list.
    static constexpr const char* kDeviceId = "glamora-desktop";

    explicit DisplayAdNetwork(AdPresenter* presenter = nullptr);
    ~DisplayAdNetwork();  // waits for the initialisation thread
    DisplayAdNetwork(const DisplayAdNetwork&) = delete;
    DisplayAdNetwork& operator=(const DisplayAdNetwork&) = delete;

    void setSettings(AdSettings settings) { m_settings = std::move(settings); }
    void setPresenter(AdPresenter* presenter) { m_presenter = presenter; }
    const AdSettings& settings() const { return m_settings; }
    void setRequestConfiguration(RequestConfiguration configuration) { m_configuration = std::move(configuration); }
    const RequestConfiguration& requestConfiguration() const { return m_configuration; }
    // Phones pause the network's clocks while the app is in the background when this is on; the desktop app is
    // never sent to the background, so the flag is only kept.
    void setIOSAppPauseOnBackground(bool pause) { m_pauseOnBackground = pause; }
    bool iOSAppPauseOnBackground() const { return m_pauseOnBackground; }

    // Runs onComplete on a background thread once the network is ready. Loads before that fail.
    void initialize(std::function<void()> onComplete);
    bool isInitialized() const { return m_initialized.load(); }
    // Blocks until a started initialisation has reported (scripts on virtual time, where it takes no time).
    void waitForInitialization();

    // Moves loads and the showing ad on by dt seconds of virtual time.
    void advance(float dt);
    // Seconds until the next load answers; 0 while an ad is shown; a very large number when nothing is pending.
    double nextChangeIn() const;

    // Banner: replaces the current one; shown through the presenter once loaded.
    void showBanner(const std::string& unitId, BannerSize size, BannerPosition position);
    void hideBanner();
    bool isBannerVisible() const { return m_banner.visible; }

    // Interstitial: a new load replaces the current interstitial (and drops its pending answer).
    void loadInterstitial(const std::string& unitId, Listener listener);
    bool isInterstitialLoaded() const { return m_interstitial.loaded; }
    bool showInterstitial();

    // The one rewarded-video object.
    void setRewardedListener(Listener listener) { m_rewarded.listener = std::move(listener); }
    void loadRewarded(const std::string& unitId);
    bool isRewardedLoaded() const { return m_rewarded.loaded; }
    bool showRewarded();

    // From the presenter: the player pressed the card's close button (refused while not closable), or tapped it.
    bool closeAd();
    void clickAd();
    bool isShowingAd() const { return m_showing.has_value(); }

private:
    struct Slot {
        Listener listener;
        std::string unitId;
        std::optional<float> answerIn;  // seconds until the pending load answers
        bool loaded = false;
    };
    struct Banner {
        std::string unitId;
        BannerSize size = BannerSize::Standard;
        BannerPosition position = BannerPosition::Bottom;
        std::optional<float> answerIn;
        bool visible = false;
    };
    struct Showing {
        AdFormat format;
        Listener listener;
        float seconds = 0.0f;
        bool rewarded = false;
    };

    void answerLoad(Slot& slot, const char* placement, float dt);
    bool show(Slot& slot, AdFormat format);
    // Ends the showing ad now (settings.endAtOnce): rewarded first when watched to the end, then closed.
    void endAtOnce(AdEnd end);
    std::string nextPromotion();
    std::optional<std::string> loadFailure(const std::string& placement) const;

    AdPresenter* m_presenter;
    AdSettings m_settings;
    RequestConfiguration m_configuration;
    bool m_pauseOnBackground = false;
    std::atomic<bool> m_initialized{false};
    std::thread m_initThread;
    Banner m_banner;
    Slot m_interstitial;
    Slot m_rewarded;
    std::optional<Showing> m_showing;
    std::size_t m_promotionIndex = 0;
};

}  // namespace glamora
