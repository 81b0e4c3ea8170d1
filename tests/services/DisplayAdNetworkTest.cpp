/*
 * Drives the simulated ad network through initialization, loading, showing and closing, with time
 * moved by hand instead of by a clock. A recording presenter stands in for the screen and keeps
 * the card or banner on show, while listeners write each callback into one shared list, so a test
 * can compare both what is visible and the exact order of events. Initialization must have
 * reported back before a test loads anything. After that an ad is loaded, advanced past its
 * half-second delay, shown, advanced again and closed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "services/DisplayAdNetwork.h"
#include "support/RecordingAdPresenter.h"

namespace glamora {
namespace {

using test::RecordingAdPresenter;

class DisplayAdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_network.setSettings(settings());
        // The callback arrives on another thread, hence the atomic flag. Waiting here also keeps
        // the flag alive until the callback, which holds it by reference, has set it.
        std::atomic<bool> done{false};
        m_network.initialize([&] { done = true; });
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Rewarded videos share this one listener, set once, whereas an interstitial gets its
        // listener with each load.
        m_network.setRewardedListener(record("rewarded"));
    }

    AdSettings settings() const {
        AdSettings s;
        s.loadDelaySeconds = 0.5f;
        return s;
    }

    // A listener that appends "<ad>.<callback>" for every callback.
    DisplayAdNetwork::Listener record(const std::string& ad) {
        // Builds a callback for one event name; ad and what are copied into it because it outlives
        // this call.
        auto note = [this, ad](const std::string& what) {
            return [this, ad, what] { m_calls.push_back(ad + "." + what); };
        };
        DisplayAdNetwork::Listener l;
        l.loaded = note("loaded");
        l.failedToLoad = [this, ad](const std::string& message) { m_calls.push_back(ad + ".failed:" + message); };
        l.opened = note("opened");
        l.started = note("started");
        l.rewarded = [this, ad](const std::string&, double) { m_calls.push_back(ad + ".rewarded"); };
        l.closed = note("closed");
        l.leftApplication = note("left");
        return l;
    }

    // Moves time in steps of 0.1 s. The small tolerance keeps rounding in the summed floats from
    // adding a step: 0.5 gives five steps and 4.9 gives 49.
    void advance(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) m_network.advance(0.1f);
    }

    // Empties the list as it returns it, so each check sees only the callbacks since the last one.
    std::vector<std::string> takeCalls() { return std::exchange(m_calls, {}); }

    // Declared before the network, which is given its address, so that it is built first and
    // destroyed last.
    RecordingAdPresenter m_presenter;
    DisplayAdNetwork m_network{&m_presenter};
    std::vector<std::string> m_calls;
};

TEST(DisplayAdNetworkInit, ReportsCompletionFromABackgroundThread) {
    DisplayAdNetwork network;
    std::atomic<bool> done{false};
    std::thread::id reportedFrom;
    network.initialize([&] {
        // Written before the flag is set: the atomic store and load order the two threads, so the
        // id can be read without a race once the loop ends.
        reportedFrom = std::this_thread::get_id();
        done = true;
    });
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(reportedFrom, std::this_thread::get_id());
    EXPECT_TRUE(network.isInitialized());
}

TEST_F(DisplayAdNetworkTest, LoadsAnswerAfterTheDelayAndFailuresSayWhy) {
    m_network.loadRewarded("rewarded-unit");
    m_network.loadInterstitial("interstitial-unit", record("interstitial"));
    advance(0.4f);
    EXPECT_FALSE(m_network.isRewardedLoaded());
    advance(0.1f);
    EXPECT_TRUE(m_network.isRewardedLoaded());
    EXPECT_TRUE(m_network.isInterstitialLoaded());
    // Both loads finish in the same step, and the interstitial reports first although the rewarded
    // video was requested first.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"interstitial.loaded", "rewarded.loaded"}));

    struct Case {
        bool fill, failLoads;
        const char* message;
    };
    // The second case has fill on and still fails, so failLoads alone is enough to stop a load.
    for (Case c : {Case{false, false, "No fill"}, Case{true, true, "Network error"}}) {
        AdSettings s = settings();
        s.fill = c.fill;
        s.failLoads = c.failLoads;
        m_network.setSettings(s);
        m_network.loadInterstitial("interstitial-unit", record("interstitial"));
        // This matters on the first pass, when the interstitial loaded above is still there; on
        // the second pass none is left to replace.
        EXPECT_FALSE(m_network.isInterstitialLoaded());  // a new interstitial replaces the loaded one
        advance(0.5f);
        EXPECT_FALSE(m_network.isInterstitialLoaded());
        EXPECT_EQ(takeCalls(), std::vector<std::string>{std::string("interstitial.failed:") + c.message});
    }
}

TEST_F(DisplayAdNetworkTest, AnInterstitialClosesOnlyAfterTwoSeconds) {
    m_network.setRequestConfiguration(
        {{"simulator", DisplayAdNetwork::kDeviceId}, DisplayAdNetwork::ChildDirected::Yes});
    m_network.loadInterstitial("interstitial-unit", record("interstitial"));
    advance(0.5f);
    EXPECT_TRUE(m_network.showInterstitial());
    ASSERT_TRUE(m_presenter.card);
    EXPECT_EQ(m_presenter.card->format, AdFormat::Interstitial);
    EXPECT_TRUE(m_presenter.card->childDirected);
    EXPECT_TRUE(m_presenter.card->testAd);
    // Showing uses the interstitial up, so a second show is refused even while the first is still
    // open.
    EXPECT_FALSE(m_network.isInterstitialLoaded());
    EXPECT_FALSE(m_network.showInterstitial());

    advance(1.9f);
    EXPECT_FALSE(m_presenter.closable);
    EXPECT_FALSE(m_network.closeAd());
    // The twentieth step reaches 2.0 s, when the presenter is told that the card may close.
    advance(0.1f);
    EXPECT_TRUE(m_presenter.closable);
    // A click reports leaving the application but does not close the card, so closeAd still has
    // one to close.
    m_network.clickAd();
    EXPECT_TRUE(m_network.closeAd());
    EXPECT_FALSE(m_presenter.card);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"interstitial.loaded", "interstitial.opened", "interstitial.left",
                                                     "interstitial.closed"}));
}

TEST_F(DisplayAdNetworkTest, ARewardedVideoRewardsAfterFiveSecondsAndNotWhenClosedEarlier) {
    for (float watched : {4.9f, 5.0f}) {
        SCOPED_TRACE(watched);
        m_network.loadRewarded("rewarded-unit");
        advance(0.5f);
        // Drops the loaded callback, leaving only what showing and closing report.
        takeCalls();
        EXPECT_TRUE(m_network.showRewarded());
        EXPECT_EQ(m_presenter.card->format, AdFormat::RewardedVideo);
        EXPECT_FALSE(m_presenter.card->testAd);
        advance(watched);
        // Closing succeeds at 4.9 s too: leaving early costs the reward, not the ability to close.
        EXPECT_TRUE(m_network.closeAd());
        std::vector<std::string> expected = {"rewarded.opened", "rewarded.started"};
        if (watched >= 5.0f) expected.push_back("rewarded.rewarded");
        expected.push_back("rewarded.closed");
        EXPECT_EQ(takeCalls(), expected);
        EXPECT_FALSE(m_network.isRewardedLoaded());  // each shown video needs a new load
    }
}

TEST_F(DisplayAdNetworkTest, BannersShowOnceLoadedAndAreReplacedOrHidden) {
    m_network.showBanner("banner-unit", BannerSize::Smart, BannerPosition::Top);
    EXPECT_FALSE(m_presenter.banner);
    advance(0.5f);
    ASSERT_TRUE(m_presenter.banner);
    EXPECT_EQ(*m_presenter.banner, std::make_pair(BannerSize::Smart, BannerPosition::Top));

    m_network.showBanner("banner-unit", BannerSize::Standard, BannerPosition::BottomRight);
    EXPECT_FALSE(m_presenter.banner);  // the old one is hidden at once
    advance(0.5f);
    EXPECT_EQ(*m_presenter.banner, std::make_pair(BannerSize::Standard, BannerPosition::BottomRight));

    m_network.hideBanner();
    EXPECT_FALSE(m_presenter.banner);
    m_network.showBanner("banner-unit", BannerSize::Standard, BannerPosition::Center);
    m_network.hideBanner();  // before it loaded: it never shows
    // Twice the load delay, so a load that had survived hideBanner would have shown its banner by
    // now.
    advance(1.0f);
    EXPECT_FALSE(m_presenter.banner);
    EXPECT_FALSE(m_network.isBannerVisible());
}

}  // namespace
}  // namespace glamora
