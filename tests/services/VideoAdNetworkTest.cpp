/*
 * Drives the video ad network through loading, showing, closing and failing, with time advanced by
 * hand in steps of 0.1 s. The network reports to a listener that turns each callback into a
 * string, so a test can compare the exact order of events. Nothing loads until initialize() is
 * called, and a placement has to be ready before a test shows it. Each check of the calls also
 * empties the list for the next one.
 */
#include <gtest/gtest.h>

#include "services/VideoAdNetwork.h"
#include "support/RecordingAdPresenter.h"

namespace glamora {
namespace {

using Result = VideoAdNetwork::FinishResult;

class RecordingListener : public VideoAdNetwork::Listener {
public:
    void onReady(const std::string& placement) override { calls.push_back("ready:" + placement); }
    void onStart(const std::string& placement) override { calls.push_back("start:" + placement); }
    void onError(const std::string& message) override { calls.push_back("error:" + message); }
    void onFinish(const std::string& placement, Result result) override {
        // Indexed by the enum's numeric value, so the names must keep the order of FinishResult.
        const char* names[] = {"failed", "skipped", "finished"};
        calls.push_back("finish:" + placement + ":" + names[static_cast<int>(result)]);
    }
    std::vector<std::string> calls;
};

class VideoAdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_network.setListener(&m_listener);
        m_network.setSettings(settings(true, false, false));
    }
    static AdSettings settings(bool fill, bool failLoads, bool failShows) {
        AdSettings s;
        s.fill = fill;
        s.failLoads = failLoads;
        s.failShows = failShows;
        s.loadDelaySeconds = 1.0f;
        return s;
    }
    void advance(float seconds) {
        // The small tolerance keeps float rounding in t from adding a step: 1.0 s gives ten steps,
        // 0.9 s nine and 0 s none.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) m_network.advance(0.1f);
    }
    std::vector<std::string> takeCalls() { return std::exchange(m_listener.calls, {}); }

    test::RecordingAdPresenter m_presenter;
    RecordingListener m_listener;
    // Declared last so that it is destroyed before the presenter and listener whose addresses it
    // was given.
    VideoAdNetwork m_network{&m_presenter};
};

TEST_F(VideoAdNetworkTest, BothPlacementsBecomeReadyAfterTheLoadDelay) {
    EXPECT_FALSE(m_network.isReady(VideoAdNetwork::kVideo));
    m_network.initialize("game-id");
    advance(0.9f);
    EXPECT_FALSE(m_network.isReady(VideoAdNetwork::kRewardedVideo));
    advance(0.1f);
    EXPECT_TRUE(m_network.isReady(VideoAdNetwork::kVideo));
    EXPECT_TRUE(m_network.isReady(VideoAdNetwork::kRewardedVideo));
    EXPECT_FALSE(m_network.isReady("somethingElse"));
    EXPECT_FALSE(m_network.show("somethingElse"));
    // Both loads end on the same step, and the rewarded placement is reported first.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"ready:rewardedVideo", "ready:video"}));
}

TEST_F(VideoAdNetworkTest, FinishResultsFollowHowLongTheAdShowed) {
    struct Case {
        const char* placement;
        float closeAfter;
        bool closesThen;  // "video" refuses to close in its first 2 s
        std::string finish;
    };
    // Pairs of times pin the limits: a rewarded ad is skipped at 4.9 s and finished at 5.0 s,
    // while a video ad cannot close at 1.9 s but can at 2.0 s.
    const Case cases[] = {
        {VideoAdNetwork::kRewardedVideo, 5.0f, true, "finish:rewardedVideo:finished"},
        {VideoAdNetwork::kRewardedVideo, 4.9f, true, "finish:rewardedVideo:skipped"},
        {VideoAdNetwork::kRewardedVideo, 0.0f, true, "finish:rewardedVideo:skipped"},
        {VideoAdNetwork::kVideo, 1.9f, false, ""},
        {VideoAdNetwork::kVideo, 2.0f, true, "finish:video:skipped"},
        {VideoAdNetwork::kVideo, 6.0f, true, "finish:video:finished"},
    };
    m_network.initialize("game-id");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " closed after " + std::to_string(c.closeAfter));
        // One load delay makes the placement ready, on the first pass after initialize() and later
        // after the reload begun by the previous show.
        advance(1.0f);
        takeCalls();
        ASSERT_TRUE(m_network.show(c.placement));
        EXPECT_FALSE(m_network.isReady(c.placement));  // reloads on its own
        advance(c.closeAfter);
        EXPECT_EQ(m_network.closeAd(), c.closesThen);
        std::vector<std::string> expected = {std::string("start:") + c.placement};
        if (c.closesThen) expected.push_back(c.finish);
        auto calls = takeCalls();
        // Whether the reload ends before the close depends on the case: it does within 5 s, but
        // not when closing at once.
        std::erase(calls, std::string("ready:") + c.placement);  // the placement reloads while the ad shows
        EXPECT_EQ(calls, expected);
        if (!c.closesThen) {
            // The refused ad is still up at 1.9 s; one more step reaches 2.0 s, so it can close
            // and the next case can show its own.
            advance(0.1f);
            EXPECT_TRUE(m_network.closeAd());
            takeCalls();
        }
        EXPECT_FALSE(m_presenter.card);
    }
}

TEST_F(VideoAdNetworkTest, FailuresAreReportedAndLoadsKeepTrying) {
    m_network.setSettings(settings(false, false, false));
    m_network.initialize("game-id");
    advance(2.0f);
    EXPECT_FALSE(m_network.isReady(VideoAdNetwork::kRewardedVideo));
    // With a 1 s delay, loads end at 1 s and 2 s for each of two placements, which makes four
    // calls.
    EXPECT_EQ(takeCalls().size(), 4u);  // both placements, twice

    // Filling is turned on without another initialize(), so readiness here comes from the
    // network's own retry.
    m_network.setSettings(settings(true, false, true));
    advance(1.0f);
    takeCalls();
    // show() still returns true when the show fails; the failure arrives through onFinish, with no
    // onStart before it.
    EXPECT_TRUE(m_network.show(VideoAdNetwork::kRewardedVideo));
    EXPECT_FALSE(m_network.isShowingAd());
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"finish:rewardedVideo:failed"});
}

}  // namespace
}  // namespace glamora
