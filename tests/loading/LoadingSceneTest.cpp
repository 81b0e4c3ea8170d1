// The loading screen on its real layout: the title fades in, the bar fills in exactly the 4 s before the next
// scene is asked for, the load logs its progress each frame, and the ad at 2.5 s — shown or not — never moves the
// switch. A next scene that is not there leaves the loading screen up.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "ads/AdsManager.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "services/AdNetworks.h"
#include "loading/LoadingScene.h"
#include "support/AdFixture.h"

namespace {

const std::string kLoadingLayout = std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/layouts/LoadingScene.json";
const char* kNextLayout = R"({ "format": 1, "elements": [ { "name": "Next" } ] })";
const char* kFacadeLayout = R"({ "format": 1, "elements": [
  { "name": "Ads", "components": [ { "type": "AdsManager", "Android_Display_Interstial_AdID": "test-interstitial",
      "Android_Display_RewardedAdID": "test-rewarded", "Android_Video_AdID": "test-game" } ] } ] })";

class LoadingSceneTest : public glamora::test::AdFixture {
protected:
    void launch(glamora::AdSettings settings) override {
        AdFixture::launch(std::move(settings));
        scenes().registerScene("Next", kNextLayout, "layouts/Next.json");
    }

    // The facade as the main menu leaves it: persistent, started, its display network initialised.
    void startFacade() {
        ASSERT_TRUE(loadLayout(kFacadeLayout, "Menu"));
        ASSERT_NE(startedFacade(), nullptr);
    }

    // Opens the loading screen and returns the seconds from its start to the frame on which the next scene is open
    // (none when it did not open within the limit).
    std::optional<float> secondsToSwitch(const std::string& next, float limit = 6.0f) {
        LoadingScene::SceneName = next;
        EXPECT_TRUE(loadLayoutFile(kLoadingLayout, "LoadingScene"));
        // The screen's behaviours start on the frame after it is swapped in.
        step();
        float elapsed = frameSeconds();
        while (elapsed < limit) {
            if (scenes().activeSceneName() == next) return elapsed;
            step();
            elapsed += frameSeconds();
        }
        return std::nullopt;
    }
};

TEST_F(LoadingSceneTest, FadesTheTitleFillsTheBarAndOpensTheNextSceneAfterFourSeconds) {
    LoadingScene::SceneName = "Next";
    ASSERT_TRUE(loadLayoutFile(kLoadingLayout, "LoadingScene"));
    auto* title = get("Canvas/Logo").getComponent<glamora::Image>();
    auto* bar = get("Canvas/Bar/Fill").getComponent<glamora::Image>();
    ASSERT_TRUE(title && bar);
    EXPECT_FLOAT_EQ(title->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    glamora::Log::reset();

    step();
    stepSeconds(0.5f);
    EXPECT_NEAR(title->alpha(), 1.0f, 1e-3);
    stepSeconds(1.5f);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.01f);  // linear
    stepSeconds(1.9f);
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
    EXPECT_NEAR(bar->fillAmount(), 0.975f, 0.01f);
    EXPECT_EQ(logCount("progress: "), 0u);

    stepSeconds(0.25f);
    EXPECT_EQ(scenes().activeSceneName(), "Next");
    // One line per frame of the background load, each a number from 0 to 1, never going back.
    auto lines = glamora::Log::lines();
    float last = -1;
    std::size_t progress = 0;
    for (const auto& line : lines) {
        if (line.text.rfind("progress: ", 0) != 0) continue;
        float value = std::stof(line.text.substr(10));
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
        EXPECT_GE(value, last);
        last = value;
        ++progress;
    }
    EXPECT_GE(progress, 1u);
}

TEST_F(LoadingSceneTest, WithoutAnAdFacadeTheSwitchComesAtFourSeconds) {
    auto at = secondsToSwitch("Next");
    ASSERT_TRUE(at.has_value());
    EXPECT_GE(*at, LoadingScene::kLoadSeconds);
    EXPECT_LT(*at, LoadingScene::kLoadSeconds + 0.1f);
}

// The ad at 2.5 s is the video network's interstitial when it has one, else the display network's, else none; it
// is up from that frame on (nobody closes it), and the switch comes at 4 s whichever it is.
TEST_F(LoadingSceneTest, TheInterstitialAtTwoAndAHalfSecondsIsTheFirstNetworkWithOneAndNeverMovesTheSwitch) {
    struct Case {
        const char* what;
        bool fill;
        std::set<std::string> unfilled;
        std::optional<std::string> unit;  // the interstitial shown, none for no ad
    };
    const Case cases[] = {
        {"the video network's", true, {}, "video"},
        {"the display network's", true, {"video"}, "test-interstitial"},
        {"neither network has one", false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        glamora::AdSettings settings;
        settings.fill = c.fill;
        settings.unfilled = c.unfilled;
        launch(settings);
        m_presenter.card.reset();
        startFacade();
        LoadingScene::SceneName = "Next";
        ASSERT_TRUE(loadLayoutFile(kLoadingLayout, "LoadingScene"));
        step();  // the screen's behaviours start on the frame after it is swapped in

        float elapsed = frameSeconds();
        std::optional<float> adAt, switchAt;
        while (elapsed < 6.0f && !switchAt) {
            if (!adAt && m_presenter.card) adAt = elapsed;
            if (scenes().activeSceneName() == "Next") switchAt = elapsed;
            step();
            elapsed += frameSeconds();
        }
        ASSERT_TRUE(switchAt.has_value());
        EXPECT_GE(*switchAt, LoadingScene::kLoadSeconds);
        EXPECT_LT(*switchAt, LoadingScene::kLoadSeconds + 0.1f);
        EXPECT_EQ(adAt.has_value(), c.unit.has_value());
        if (!c.unit) continue;
        EXPECT_GE(*adAt, LoadingScene::kAdSeconds);
        EXPECT_LT(*adAt, LoadingScene::kAdSeconds + 0.1f);
        EXPECT_EQ(m_presenter.card->unitId, *c.unit);
        EXPECT_TRUE(m_networks->isShowingAd()) << "the ad went away before the switch";
    }
}

TEST_F(LoadingSceneTest, ANextSceneThatIsNotThereLeavesTheLoadingScreenUp) {
    glamora::Log::reset();
    EXPECT_FALSE(secondsToSwitch("Nowhere").has_value());
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
    EXPECT_EQ(logCount("SceneManager: no scene named \"Nowhere\""), 1u);
    EXPECT_EQ(logCount("progress: "), 0u);

    LoadingScene::SceneName.reset();
    ASSERT_TRUE(loadLayoutFile(kLoadingLayout, "LoadingScene"));
    stepSeconds(4.5f);
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
    EXPECT_EQ(logCount("LoadingScene: no scene to open next"), 1u);
}

}  // namespace
