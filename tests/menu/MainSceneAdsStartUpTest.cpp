// Regression: leaving the main menu within 2 s of its first start used to lose the ad facade for the whole run.
// isAdsInit now turns true only once the facade has really started, so the next visit starts it; after that no
// visit starts another.
#include <gtest/gtest.h>

#include <optional>

#include "ads/AdsManager.h"
#include "menu/MainScene.h"
#include "services/AdNetworks.h"
#include "support/AdFixture.h"
#include "support/MenuLayouts.h"

namespace {

const std::string kMenu = glamora::test::mainSceneLayout(
    R"(, "Ads": "/Ads")", R"(, { "name": "Ads", "active": false, "components": [ { "type": "AdsManager" } ] })");
const char* kElsewhere = R"({ "format": 1, "elements": [ { "name": "Elsewhere" } ] })";

class MainSceneAdsStartUpTest : public glamora::test::AdFixture {
protected:
    void SetUp() override {
        AdFixture::SetUp();
        scenes().registerScene("Menu", kMenu, "layouts/Menu.json");
        scenes().registerScene("Elsewhere", kElsewhere, "layouts/Elsewhere.json");
    }
    void visitMenu(float seconds) {
        openScene("Menu");
        step();  // the menu starts
        stepSeconds(seconds);
    }
};

TEST_F(MainSceneAdsStartUpTest, LeavingWithinTwoSecondsStartsTheFacadeOnTheNextVisit) {
    visitMenu(1.9f);
    EXPECT_EQ(AdsManager::instance, nullptr);
    openScene("Elsewhere");
    EXPECT_FALSE(MainScene::isAdsInit);
    EXPECT_EQ(AdsManager::instance, nullptr);

    visitMenu(2.05f);
    ASSERT_NE(AdsManager::instance, nullptr);
    EXPECT_TRUE(MainScene::isAdsInit);
    AdsManager* facade = AdsManager::instance;

    // It persists, and later visits leave their own Ads element asleep.
    openScene("Elsewhere");
    visitMenu(3.0f);
    EXPECT_EQ(AdsManager::instance, facade);
    EXPECT_FALSE(get("Ads").activeSelf());
}

TEST_F(MainSceneAdsStartUpTest, AnAdsElementWithoutTheFacadeIsTriedAgainNextVisit) {
    scenes().registerScene(
        "Menu", glamora::test::mainSceneLayout(R"(, "Ads": "/Ads")", R"(, { "name": "Ads", "active": false })"),
        "layouts/Menu.json");
    visitMenu(2.05f);
    EXPECT_TRUE(get("Ads").activeSelf());
    EXPECT_FALSE(MainScene::isAdsInit);
    EXPECT_EQ(logCount("MainScene: the Ads element woke without an ad facade"), 1u);
}

}  // namespace
