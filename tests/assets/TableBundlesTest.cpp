// Every bundle the build packs into its content folder. A table bundle loads as the game loads it, its dress-up
// screen opens by name on the game's real assets (it is no built-in scene), and the first frames draw the event's
// stage and item pictures from the bundle's own atlases; unloading it takes the scene and those pictures away again.
// The content list names the content bundles, which load and open too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/lib/GameComponents.h"
#include "backend/headless/HeadlessBackend.h"
#include "downloads/TableBundleCheck.h"
#include "engine/Engine.h"
#include "engine/core/Element.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/device/DrawList.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/LoadedBundle.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "events/ItemCatalogue.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"
#include "support/TempDir.h"

namespace {

using glamora::Engine;
using glamora::LoadedBundle;

const std::string kBundleAssets = GLAMORA_ASSET_DIR_FOR_TESTS;

class TableBundles : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        Engine::resetProcessState();
        GameComponents::registerAll();
        MatchState::reset();
        SoundManager::resetInstance();
        glamora::Paths::setDataRoot(m_dir.file("data"));
        glamora::EngineConfig config;
        config.assetDir = kBundleAssets;
        config.prefsPath = ":memory:";
        m_engine = std::make_unique<Engine>(m_backend, config);
    }
    void TearDown() override {
        m_engine.reset();
        TableBundleCheck::reset();
        glamora::Paths::reset();
        MatchState::reset();
        SoundManager::resetInstance();
    }
    Engine& engine() { return *m_engine; }

    glamora::test::TempDir m_dir;
    glamora::HeadlessBackend m_backend;
    std::unique_ptr<Engine> m_engine;
};

TEST_P(TableBundles, LoadsAndItsDressUpScreenOpensAndDrawsFromItsOwnAtlases) {
    const std::string event = GetParam();
    const std::string scene = "MakeupScene_" + event;
    std::string art = event;
    std::transform(art.begin(), art.end(), art.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_FALSE(engine().scenes().hasScene(scene)) << "the screen comes only in its bundle";
    // The check every download and cached copy passes: the recorded digest, its scene, the prefabs and atlases.
    glamora::Paths::setAssetDir(kBundleAssets);
    auto packed = glamora::Files::read(kBundleAssets + "/content/tables/" + event + ".scnbox", std::uint64_t(1) << 30);
    ASSERT_TRUE(packed);
    EXPECT_EQ(TableBundleCheck::fault(*packed, event + ".scnbox", scene), std::nullopt);

    auto bundle = LoadedBundle::loadFromFile(kBundleAssets + "/content/tables/" + event + ".scnbox");
    bundle->wait();
    ASSERT_TRUE(bundle->isLoaded()) << bundle->error();
    EXPECT_EQ(bundle->sceneNames(), std::vector<std::string>{scene});
    EXPECT_EQ(bundle->atlasNames(), (std::vector<std::string>{art + "_dresses", art + "_stage", art + "_wear"}));
    for (const char* prefab : {"MakeupScreen", "ItemButton", "ItemScroll", "Doll", "CategoryTab", "BuyWindow"})
        EXPECT_NE(std::find(bundle->prefabNames().begin(), bundle->prefabNames().end(), prefab),
                  bundle->prefabNames().end())
            << prefab;

    // The board's start: the event chosen and its catalogue read; then the screen by name.
    GameConstants::SelectedEvents = scene;
    ASSERT_TRUE(ItemCatalogue::Load(event + "_Economy"));
    glamora::Log::reset();
    engine().scenes().open(scene);
    for (int i = 0; i < 3; ++i) engine().frame(1.0f / 60.0f);
    ASSERT_EQ(engine().scenes().activeSceneName(), scene);
    EXPECT_EQ(glamora::Log::countStartingWith(bundle->origin()), 0u) << "the layout loads without an error";
    EXPECT_EQ(glamora::Log::countStartingWith("Sprites:"), 0u) << "every picture it names is there";

    std::set<glamora::TextureId> drawn;
    for (const auto& command : engine().drawList().commands) drawn.insert(command.texture);
    auto* stage = engine().scenes().find("Canvas/Background")->getComponent<glamora::Image>();
    ASSERT_TRUE(stage && stage->sprite());
    EXPECT_EQ(stage->sprite().name(), art + "_stage/stage");
    EXPECT_TRUE(drawn.count(stage->sprite().texture())) << "the stage is drawn";
    // The item buttons on show picture the event's own dresses.
    int dresses = 0;
    engine().scenes().forEachElement([&](glamora::Element& e) {
        auto* image = e.getComponent<glamora::Image>();
        if (!image || !e.activeInHierarchy() || !image->sprite()) return;
        if (image->sprite().name().rfind(art + "_dresses/", 0) != 0) return;
        ++dresses;
        EXPECT_TRUE(drawn.count(image->sprite().texture())) << e.path();
    });
    EXPECT_GT(dresses, 0);
    for (const auto& atlas : bundle->atlasNames()) EXPECT_TRUE(engine().sprites().isBundleAtlas(atlas)) << atlas;

    bundle->unload();
    EXPECT_FALSE(engine().scenes().hasScene(scene));
    EXPECT_EQ(stage->sprite().texture(), 0u) << "the bundle's pictures go with it";
    for (const auto& atlas : {art + "_dresses", art + "_stage", art + "_wear"})
        EXPECT_FALSE(engine().sprites().isBundleAtlas(atlas)) << atlas;
}

INSTANTIATE_TEST_SUITE_P(Packed, TableBundles,
                         ::testing::Values("PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"));

// The content list names every content bundle of the folder (the one the content server serves), by a URL relative
// to the content base; each one loads as the content screens load it, as content nobody vouched for (what it places
// and binds is open to such content), and the scene the content screens offer from it opens.
TEST_F(TableBundles, TheContentListNamesContentBundlesThatLoadAndOpen) {
    std::ifstream in(kBundleAssets + "/content/dlc/list.txt");
    ASSERT_TRUE(in.good());
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::string line; std::getline(in, line);) {
        auto at = line.find("<url>");
        if (at != std::string::npos) entries.emplace_back(line.substr(0, at), line.substr(at + 5));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {{"Star Showcase", "dlc/showcase.scnbox"},
                                                                       {"Winter Gala", "dlc/winter.pack?v=2"}};
    ASSERT_EQ(entries, expected);
    const std::vector<std::string> scenes = {"ShowcaseScene", "Winter Gala"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].second);
        const std::string file = entries[i].second.substr(0, entries[i].second.find('?'));
        auto bundle = LoadedBundle::loadFromFile(kBundleAssets + "/content/" + file, LoadedBundle::Trust::Unvouched);
        bundle->wait();
        ASSERT_TRUE(bundle->isLoaded()) << bundle->error();
        EXPECT_EQ(bundle->sceneNames(), std::vector<std::string>{scenes[i]});
        glamora::Log::reset();
        engine().scenes().open(scenes[i]);
        for (int f = 0; f < 3; ++f) engine().frame(1.0f / 60.0f);
        EXPECT_EQ(engine().scenes().activeSceneName(), scenes[i]);
        EXPECT_EQ(glamora::Log::countStartingWith("Sprites:"), 0u) << "every picture it names is there";
    }
}

}  // namespace
