// The ad overlay as the game lays it out (the Ads and AdOverlay prefabs): a house promotion card that an
// interstitial lets the player close after 2 s, a rewarded video with a countdown that only rewards after 5 s,
// and banners placed by the network.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "ads/AdsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/AdNetworks.h"
#include "support/GameFixture.h"

namespace {

std::string readBuiltAsset(const std::string& relativePath) {
    std::ifstream in(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/" + relativePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* kMenuLayout = R"({ "format": 1, "elements": [
  { "name": "Canvas", "rect": { "anchor": "stretch", "size": [0, 0] }, "children": [
    { "name": "ScreenBack", "rect": { "size": [100, 100] },
      "components": [ { "type": "Image" }, { "type": "Button", "backKey": true } ] } ] },
  { "prefab": "Ads", "active": true } ] })";

class AdOverlayTest : public glamora::test::GameFixture {
protected:
    void SetUp() override {
        AdsManager::resetInstance();
        m_networks.emplace();
        GameFixture::SetUp();
        // The card art comes from the events atlas; its index is enough, nothing is drawn.
        for (const char* asset : {"layouts/prefabs/Ads.json", "layouts/prefabs/AdOverlay.json", "atlases/events.json"})
            writeAsset(asset, readBuiltAsset(asset));
        restart();
        EXPECT_TRUE(loadLayout(kMenuLayout, "Menu"));
        step();
        for (int i = 0; i < 5000 && !AdsManager::instance->DisplayRewardBasedVideoAd; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step();
        }
        stepSeconds(1.1f);  // the first ads have loaded
        AdsManager::instance->OnRewardedVideoLoadedSuccfully.connect(get("Canvas"), [this] { ++m_rewards; });
    }
    void TearDown() override {
        GameFixture::TearDown();
        m_networks.reset();
        AdsManager::resetInstance();
    }
    AdsManager& ads() { return *AdsManager::instance; }
    bool shown(const char* path) { return get(std::string("Ads/AdOverlay/") + path).activeInHierarchy(); }
    std::string text(const char* path) {
        return get(std::string("Ads/AdOverlay/") + path).getComponent<glamora::Text>()->text();
    }

    std::optional<glamora::AdNetworks> m_networks;
    int m_rewards = 0;
};

TEST_F(AdOverlayTest, InterstitialClosesOnlyAfterTwoSeconds) {
    EXPECT_FALSE(shown("Card"));
    ads().showDisplayInterstitialAd();
    ASSERT_TRUE(shown("Card"));
    EXPECT_FALSE(shown("Card/Close"));
    EXPECT_FALSE(text("Card/Window/Art/Title").empty());
    EXPECT_FALSE(text("Card/Window/Line").empty());
    EXPECT_TRUE(get("Ads/AdOverlay/Card/Window/Art")
                    .getComponent<glamora::Image>()
                    ->sprite()
                    .name()
                    .starts_with("events/card_"));
    EXPECT_EQ(text("Card/Window/Countdown"), "");
    stepSeconds(1.9f);
    EXPECT_FALSE(shown("Card/Close"));
    stepSeconds(0.15f);
    ASSERT_TRUE(shown("Card/Close"));
    click("Ads/AdOverlay/Card/Close");
    EXPECT_FALSE(shown("Card"));
    EXPECT_EQ(m_rewards, 0);
}

TEST_F(AdOverlayTest, RewardedVideoCountsDownAndRewardsOnlyWhenWatched) {
    struct Case {
        const char* what;
        void (AdsManager::*show)();
        float watchSeconds;
        int rewards;
    };
    const Case cases[] = {
        {"display network, closed at 3 s", &AdsManager::ShowDisplayRewardeVideoAd, 3, 0},
        {"display network, watched", &AdsManager::ShowDisplayRewardeVideoAd, 5.05f, 1},
        {"video network, closed at 3 s", &AdsManager::ShowVideoRewarded, 3, 0},
        {"video network, watched", &AdsManager::ShowVideoRewarded, 5.05f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_rewards = 0;
        ads().IsDisplayVideoLoaded();
        stepSeconds(1.1f);
        (ads().*c.show)();
        step();
        ASSERT_TRUE(shown("Card"));
        EXPECT_TRUE(shown("Card/Close"));  // a rewarded video may be closed at once, losing the reward
        EXPECT_EQ(text("Card/Window/Countdown"), "Reward in 5 s");
        stepSeconds(c.watchSeconds - 1.0f / 60);
        EXPECT_EQ(text("Card/Window/Countdown"), c.rewards ? "Reward earned! Close to collect" : "Reward in 2 s");
        click("Ads/AdOverlay/Card/Close");
        EXPECT_FALSE(shown("Card"));
        EXPECT_EQ(m_rewards, c.rewards);
    }
}

TEST_F(AdOverlayTest, BannerSitsWhereTheNetworkPutsIt) {
    ads().ShowDisplayBannerAd(BannerAdPos::TopSmart);
    EXPECT_FALSE(shown("Banner"));  // until it has loaded
    stepSeconds(1.1f);
    ASSERT_TRUE(shown("Banner"));
    glamora::Element& banner = get("Ads/AdOverlay/Banner");
    glamora::Vec2 top[4];
    banner.worldCorners(top);
    EXPECT_FLOAT_EQ(top[1].y, glamora::kCanvasHeight) << "top edge on the screen's";
    EXPECT_FLOAT_EQ(banner.size().x, glamora::kCanvasWidth);
    ads().ShowDisplayBannerAd(BannerAdPos::BottomLeft);
    stepSeconds(1.1f);
    glamora::Vec2 corners[4];
    banner.worldCorners(corners);
    EXPECT_FLOAT_EQ(corners[0].x, 0);
    EXPECT_FLOAT_EQ(corners[0].y, 0);
    EXPECT_LT(banner.size().x, glamora::kCanvasWidth);
    ads().HideDisplayBannerAd();
    EXPECT_FALSE(shown("Banner"));
}

TEST_F(AdOverlayTest, BackKeyWhileAnAdShowsNeverReachesTheScreenBeneath) {
    // The phone's back key while a card covers the screen: it closes the ad when the ad may close, and otherwise
    // does nothing; the screen's own back button beneath is never pressed.
    struct Case {
        const char* what;
        void (AdsManager::*show)();
        float shownSeconds;
        bool closes;
    };
    const Case cases[] = {
        {"interstitial in its first 2 s", &AdsManager::showDisplayInterstitialAd, 1, false},
        {"interstitial after 2 s", &AdsManager::showDisplayInterstitialAd, 2.1f, true},
        {"video network's video in its first 2 s", &AdsManager::ShowVideoAd, 1, false},
        {"display rewarded video", &AdsManager::ShowDisplayRewardeVideoAd, 1, true},
        {"video network's rewarded video", &AdsManager::ShowVideoRewarded, 1, true},
    };
    int screenBacks = 0;
    get("Canvas/ScreenBack").getComponent<glamora::Button>()->onClick().addListener([&] { ++screenBacks; });
    auto pressBack = [this] {
        glamora::InputEvent back;
        back.kind = glamora::InputEvent::Kind::Back;
        backend().pushEvent(back);
        step();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_rewards = 0;
        ads().IsDisplayInterstitialLoaded();  // asking starts the loads a shown ad used up
        ads().IsDisplayVideoLoaded();
        stepSeconds(1.1f);
        (ads().*c.show)();
        ASSERT_TRUE(shown("Card"));
        stepSeconds(c.shownSeconds);
        pressBack();
        EXPECT_EQ(screenBacks, 0);
        EXPECT_EQ(shown("Card"), !c.closes);
        EXPECT_EQ(m_rewards, 0);
        if (!c.closes) {
            stepSeconds(2);
            pressBack();
            EXPECT_FALSE(shown("Card"));
            EXPECT_EQ(screenBacks, 0);
        }
    }
    // With no ad up the back key is the screen's again.
    pressBack();
    EXPECT_EQ(screenBacks, 1);
}

}  // namespace
