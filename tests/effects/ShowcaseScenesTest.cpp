// The two star showcase screens that the content bundles carry: each loads from its layout file with every binding,
// runs its stars from a fixed pool and cycles its backdrop, and its home button takes the player to the main menu
// through the loading screen. They are bundle inputs, never built-in scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "effects/BackgroundEffects.h"
#include "effects/StarSpawner.h"
#include "engine/scene/SceneManager.h"
#include "loading/LoadingScene.h"
#include "support/GameFixture.h"

namespace {

std::string shippedText(const std::string& relativePath) {
    std::ifstream in(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/" + relativePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ShowcaseScenes : public glamora::test::GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* file : {"layouts/prefabs/ShowcaseStage.json", "layouts/shared/styles.json"})
            writeAsset(file, shippedText(file));
        writeAsset("layouts/LoadingScene.json", R"({"elements": [{"name": "Loading"}]})");
        // The real pictures, so that a sprite name the layouts get wrong shows.
        std::filesystem::remove_all(assetDir() + "/atlases");
        std::filesystem::create_directory_symlink(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/atlases",
                                                  assetDir() + "/atlases");
        restart();
    }
};

TEST_P(ShowcaseScenes, RunItsStarsAndBackdropAndGoHome) {
    const std::string name = GetParam();
    ASSERT_TRUE(loadLayoutFile(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/layouts/content/" + name + ".json", name));
    EXPECT_EQ(logCount("layouts/"), 0u) << "every picture of the screen exists";
    step();

    auto& stars = *get("Canvas/Stars").getComponent<StarSpawner>();
    auto& backdrop = *get("Canvas/Backdrop").getComponent<BackgroundEffects>();
    EXPECT_EQ(stars.poolSize(), 12u);
    EXPECT_EQ(backdrop.count(), 3u);
    stepSeconds(6.5f);
    EXPECT_GE(stars.spawned(), 12);
    EXPECT_EQ(stars.poolSize(), 12u);
    EXPECT_EQ(backdrop.current(), 1);
    EXPECT_TRUE(get("Canvas/Doll/body").activeInHierarchy());

    ASSERT_TRUE(expectReachable("Canvas/Home"));
    click("Canvas/Home");
    stepSeconds(0.2f);
    EXPECT_EQ(LoadingScene::SceneName, std::optional<std::string>("MainScene"));
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
}

TEST_P(ShowcaseScenes, AreNotBuiltInScenes) {
    glamora::SceneManager shipped(GLAMORA_ASSET_DIR_FOR_TESTS, nullptr, nullptr);
    EXPECT_FALSE(shipped.hasScene(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Bundled, ShowcaseScenes, ::testing::Values("ShowcaseScene", "Winter Gala"));

}  // namespace
