// The ad facade over the two local networks: its start-up (the display network's notice comes from another thread
// and is acted on at the next frame), its readiness answers with ads filled, unfilled and failing, the display
// rewarded video that reloads only when asked, banners at every place, and which ends of which ads reward.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "services/AdNetworks.h"
#include "support/AdFixture.h"

namespace {

using glamora::AdEnd;
using glamora::AdNetworks;
using glamora::BannerPosition;
using glamora::BannerSize;
using Network = glamora::AdNetworks::Network;

const char* kAdsMenuLayout = R"({ "format": 1, "elements": [
  { "name": "Canvas", "children": [
    { "name": "Ads", "components": [ { "type": "AdsManager",
        "Android_Display_BannerAdID": "test-banner", "Android_Display_Interstial_AdID": "test-interstitial",
        "Android_Display_RewardedAdID": "test-rewarded", "Android_Video_AdID": "test-game",
        "IsChildDirected": true, "TestDeviceIds": ["SIMULATOR", "test-device"] } ] } ] } ] })";

const char* kOtherLayout = R"({ "format": 1, "elements": [ { "name": "Other" } ] })";

class AdsManagerTest : public glamora::test::AdFixture {
protected:
    // Opens the menu with the facade, lets it start and waits for the display network's notice to be handled.
    AdsManager& startFacade() {
        EXPECT_TRUE(loadLayout(kAdsMenuLayout, "Menu"));
        AdsManager* ads = startedFacade();
        EXPECT_NE(ads, nullptr) << "the display network never finished initialising";
        return *ads;
    }

    // Counts the facade's rewards, as a screen of the menu listens.
    void countRewards(AdsManager& ads) {
        ads.OnRewardedVideoLoadedSuccfully.connect(get("Canvas"), [this] { ++m_rewards; });
    }

    int m_rewards = 0;
};

TEST_F(AdsManagerTest, DisplayNetworkNoticeFromItsThreadIsHandledAtTheNextFrame) {
    ASSERT_TRUE(loadLayout(kAdsMenuLayout, "Menu"));
    step();
    AdsManager* ads = AdsManager::instance;
    ASSERT_NE(ads, nullptr);
    // The video network starts right away, without waiting for the display network.
    EXPECT_TRUE(m_networks->video().isInitialized());
    EXPECT_TRUE(m_networks->display().iOSAppPauseOnBackground());
    const auto& configuration = m_networks->display().requestConfiguration();
    EXPECT_EQ(configuration.testDeviceIds, (std::vector<std::string>{"SIMULATOR", "test-device"}));
    EXPECT_EQ(configuration.childDirected, glamora::DisplayAdNetwork::ChildDirected::Yes);

    m_networks->display().waitForInitialization();  // its thread has posted the notice and ended
    // The notice waits in the main-thread queue: nothing of step 4 has happened yet.
    EXPECT_EQ(logCount("Initialize Successfully..."), 0u);
    EXPECT_EQ(ads->DisplayRewardBasedVideoAd, nullptr);
    EXPECT_EQ(ads->DisplayInterstitial, nullptr);
    EXPECT_FALSE(ads->IsDisplayVideoLoaded());
    EXPECT_FALSE(ads->IsDisplayInterstitialLoaded());
    ads->ShowDisplayRewardeVideoAd();
    ads->showDisplayInterstitialAd();
    EXPECT_FALSE(m_networks->display().isShowingAd());

    step();
    EXPECT_EQ(logCount("Initialize Successfully..."), 1u);
    EXPECT_EQ(ads->DisplayRewardBasedVideoAd, &m_networks->display());
    EXPECT_EQ(ads->DisplayInterstitial, &m_networks->display());
    stepSeconds(1.1f);  // both requests of the start-up answer
    EXPECT_EQ(logCount("HandleRewardBasedVideoLoaded event received"), 1u);
    EXPECT_EQ(logCount("HandleInterstitialLoaded event received"), 1u);
}

TEST_F(AdsManagerTest, ReadinessFollowsWhatEachNetworkHas) {
    struct Case {
        const char* what;
        std::vector<std::pair<Network, const char*>> unfilled;
        bool failLoads;
        bool video, rewardedVideo, displayVideo, interstitial;
    };
    const Case cases[] = {
        {"everything filled", {}, false, true, true, true, true},
        {"nothing filled",
         {{Network::Display, "interstitial"},
          {Network::Display, "rewarded"},
          {Network::Video, "video"},
          {Network::Video, "rewardedVideo"}},
         false,
         false,
         false,
         false,
         false},
        {"only the video network",
         {{Network::Display, "interstitial"}, {Network::Display, "rewarded"}},
         false,
         true,
         true,
         false,
         false},
        {"only rewarded videos",
         {{Network::Display, "interstitial"}, {Network::Video, "video"}},
         false,
         false,
         true,
         true,
         false},
        {"every load fails", {}, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        glamora::AdSettings settings;
        settings.failLoads = c.failLoads;
        launch(settings);
        for (auto [network, placement] : c.unfilled) ASSERT_TRUE(m_networks->setFill(network, placement, false));

        AdsManager& ads = startFacade();
        stepSeconds(1.5f);
        EXPECT_EQ(ads.IsVideoAdsLoaded(), c.video);
        EXPECT_EQ(ads.IsVideoRewardedLoaded(), c.rewardedVideo);
        EXPECT_EQ(ads.IsDisplayVideoLoaded(), c.displayVideo);
        EXPECT_EQ(ads.IsDisplayInterstitialLoaded(), c.interstitial);
        const char* message = c.failLoads ? "Network error" : "No fill";
        EXPECT_EQ(logCount(std::string("HandleRewardBasedVideoFailedToLoad event received with message: ") + message),
                  c.displayVideo ? 0u : 1u);
        EXPECT_EQ(logCount(std::string("HandleInterstitialFailedToLoad event received with message: ") + message),
                  c.interstitial ? 0u : 1u);

        ads.ShowVideoRewarded();
        EXPECT_EQ(logCount("Rewarded video is not ready at the moment! Please try again later!"),
                  c.rewardedVideo ? 0u : 1u);
        EXPECT_EQ(m_networks->video().isShowingAd(), c.rewardedVideo);
    }
}

TEST_F(AdsManagerTest, DisplayRewardedVideoReloadsOnlyWhenAsked) {
    AdsManager& ads = startFacade();
    countRewards(ads);
    stepSeconds(1.1f);
    ASSERT_TRUE(ads.IsDisplayVideoLoaded());

    ads.ShowDisplayRewardeVideoAd();
    ASSERT_TRUE(m_presenter.card.has_value());
    EXPECT_EQ(m_presenter.card->format, glamora::AdFormat::RewardedVideo);
    EXPECT_EQ(logCount("HandleRewardBasedVideoOpened event received"), 1u);
    EXPECT_EQ(logCount("HandleRewardBasedVideoStarted event received"), 1u);
    stepSeconds(5.0f);  // watched to the end
    EXPECT_EQ(m_rewards, 1);
    ASSERT_TRUE(m_networks->closeAd());
    EXPECT_EQ(logCount("HandleRewardBasedVideoClosed event received"), 1u);
    EXPECT_EQ(m_rewards, 1);

    // Nothing reloads by itself...
    stepSeconds(3.0f);
    EXPECT_FALSE(m_networks->display().isRewardedLoaded());
    // ...the question starts the load and answers false; asked again once it has completed, true.
    EXPECT_FALSE(ads.IsDisplayVideoLoaded());
    stepSeconds(0.5f);
    EXPECT_FALSE(ads.IsDisplayVideoLoaded());
    stepSeconds(0.6f);
    EXPECT_TRUE(ads.IsDisplayVideoLoaded());
}

TEST_F(AdsManagerTest, OnlyACompletedRewardedVideoRewards) {
    struct Case {
        const char* what;
        AdEnd end;
        void (AdsManager::*show)();
        int rewards;
        std::size_t warnings;
        const char* unit;  // the unit (display network) or placement (video network) the card was asked for
    };
    const Case cases[] = {
        {"video network rewarded, watched", AdEnd::Complete, &AdsManager::ShowVideoRewarded, 1, 0, "rewardedVideo"},
        {"video network rewarded, skipped", AdEnd::Skip, &AdsManager::ShowVideoRewarded, 0, 0, "rewardedVideo"},
        {"video network rewarded, failed", AdEnd::Fail, &AdsManager::ShowVideoRewarded, 0, 1, nullptr},
        {"video network interstitial, watched", AdEnd::Complete, &AdsManager::ShowVideoAd, 0, 0, "video"},
        {"display rewarded, watched", AdEnd::Complete, &AdsManager::ShowDisplayRewardeVideoAd, 1, 0, "test-rewarded"},
        {"display rewarded, skipped", AdEnd::Skip, &AdsManager::ShowDisplayRewardeVideoAd, 0, 0, "test-rewarded"},
        {"display interstitial, watched", AdEnd::Complete, &AdsManager::showDisplayInterstitialAd, 0, 0,
         "test-interstitial"},
    };
    AdsManager& ads = startFacade();
    // The video network was started with the Android game identifier.
    EXPECT_EQ(m_networks->video().gameId(), "test-game");
    countRewards(ads);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_rewards = 0;
        glamora::Log::reset();
        ads.IsDisplayVideoLoaded();  // asking starts the loads a shown ad used up
        ads.IsDisplayInterstitialLoaded();
        stepSeconds(1.1f);
        ASSERT_TRUE(ads.IsVideoRewardedLoaded() && ads.IsVideoAdsLoaded() && ads.IsDisplayVideoLoaded() &&
                    ads.IsDisplayInterstitialLoaded());
        m_networks->setEndAtOnce(c.end);
        m_presenter.card.reset();
        (ads.*c.show)();
        ASSERT_TRUE(m_networks->isShowingAd());
        if (c.unit) {
            ASSERT_TRUE(m_presenter.card.has_value());
            EXPECT_EQ(m_presenter.card->unitId, c.unit);
        }
        step();
        EXPECT_FALSE(m_networks->isShowingAd());
        EXPECT_EQ(m_rewards, c.rewards);
        EXPECT_EQ(logCount("The ad did not finish due to an error."), c.warnings);
        m_networks->setEndAtOnce(std::nullopt);
    }
}

TEST_F(AdsManagerTest, BannersAtEveryPlaceAndNothingForOtherValues) {
    struct Case {
        int value;
        BannerSize size;
        BannerPosition position;
    };
    const Case cases[] = {
        {0, BannerSize::Standard, BannerPosition::Bottom},     {1, BannerSize::Smart, BannerPosition::Bottom},
        {2, BannerSize::Standard, BannerPosition::BottomLeft}, {3, BannerSize::Standard, BannerPosition::BottomRight},
        {4, BannerSize::Standard, BannerPosition::Center},     {5, BannerSize::Standard, BannerPosition::Top},
        {6, BannerSize::Smart, BannerPosition::Top},           {7, BannerSize::Standard, BannerPosition::TopLeft},
        {8, BannerSize::Standard, BannerPosition::TopRight},
    };
    AdsManager& ads = startFacade();
    EXPECT_EQ(ads.DisplayBannerAd, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ads.ShowDisplayBannerAd(static_cast<BannerAdPos>(c.value));
        stepSeconds(1.1f);
        ASSERT_TRUE(m_presenter.banner.has_value());
        EXPECT_EQ(m_presenter.banner->first, c.size);
        EXPECT_EQ(m_presenter.banner->second, c.position);
    }
    for (int value : {9, -1, 100}) {
        SCOPED_TRACE(value);
        ads.ShowDisplayBannerAd(BannerAdPos::Top);
        stepSeconds(1.1f);
        ASSERT_TRUE(m_presenter.banner.has_value());
        ads.ShowDisplayBannerAd(static_cast<BannerAdPos>(value));
        EXPECT_FALSE(m_presenter.banner.has_value());
        stepSeconds(1.1f);
        EXPECT_FALSE(m_presenter.banner.has_value());
    }
    ads.ShowDisplayBannerAd(BannerAdPos::Center);
    stepSeconds(1.1f);
    ads.HideDisplayBannerAd();
    EXPECT_FALSE(m_presenter.banner.has_value());
}

TEST_F(AdsManagerTest, OneFacadeForTheRunAndClosedScreensHearNothing) {
    AdsManager& ads = startFacade();
    countRewards(ads);
    int persistentRewards = 0;
    glamora::Element* persistentOwner = &ads.element();
    ads.OnRewardedVideoLoadedSuccfully.connect(*persistentOwner, [&] { ++persistentRewards; });

    // Back to the menu: its facade element wakes again and goes at once; the first one stays registered.
    ASSERT_TRUE(loadLayout(kAdsMenuLayout, "Menu"));
    step();
    EXPECT_EQ(AdsManager::instance, &ads);
    EXPECT_EQ(find("Canvas/Ads"), nullptr);

    // The first menu has closed: its listener is skipped, the facade's own still hears the reward.
    ASSERT_TRUE(loadLayout(kOtherLayout, "Other"));
    ads.RewardUser();
    EXPECT_EQ(m_rewards, 0);
    EXPECT_EQ(persistentRewards, 1);
}

}  // namespace
