// The privacy policy opens the address the layout holds in the browser, and only a plain web address.
#include <gtest/gtest.h>

#include <string>

#include "menu/MainScene.h"
#include "support/GameFixture.h"
#include "support/MenuLayouts.h"

namespace {

class MainScenePrivacyPolicyTest : public glamora::test::GameFixture {
protected:
    MainScene& menuWith(const std::string& url) {
        std::string layout = glamora::test::mainSceneLayout(R"(, "Ads": "/Ads", "PrivacyPolicyURL": ")" + url + R"(")",
                                                            R"(, { "name": "Ads", "active": false })");
        EXPECT_TRUE(loadLayout(layout, "Menu"));
        return *get("Canvas").getComponent<MainScene>();
    }
};

TEST_F(MainScenePrivacyPolicyTest, OpensOnlyPlainWebAddresses) {
    menuWith("https://glamora.games/privacy").PrivacyPolicy();
    ASSERT_EQ(backend().openedUrls().size(), 1u);
    EXPECT_EQ(backend().openedUrls()[0], "https://glamora.games/privacy");

    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://a b", "ftp://glamora.games",
                            "https://glamora.games/\\u0007"}) {
        SCOPED_TRACE(bad);
        // Messages from earlier cases may still be counted, so each case compares with the count
        // taken just before it; openedUrls stays at 1, the good address from above.
        std::size_t logged = logCount("MainScene: the privacy-policy address");
        menuWith(bad).PrivacyPolicy();
        EXPECT_EQ(backend().openedUrls().size(), 1u);
        EXPECT_EQ(logCount("MainScene: the privacy-policy address"), logged + 1);
    }
}

}  // namespace
