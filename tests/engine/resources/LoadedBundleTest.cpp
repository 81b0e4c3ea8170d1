// A bundle put into the engine and taken out again: its scenes open by name, its prefabs serve its scenes and
// run-time instances, its atlases draw; unload and the destructor take all of it away; a bundle that does not load
// says why and leaves nothing behind; loads are awaited from a timed sequence and frame-exact on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "backend/headless/HeadlessRenderer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/LoadedBundle.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "support/ZipBuilder.h"

namespace glamora {
namespace {

using test::ZipBuilder;

// Packs small in-memory archives, loads them into a headless engine and checks what the engine
// then holds. The fixture's load() hands the bytes to a loader, steps one frame and polls, and
// expectNothingOfIt() looks at scenes, prefabs, atlas and textures once the bundle is gone. The
// archive builder can swap one entry, so a faulty bundle differs from the good one only at the
// point under test. A result is taken in on the main thread, by a poll on a later frame or by
// wait(), so a case must step or wait before it looks. The pictures are PNG headers of 29 bytes
// without pixel data, enough for a headless texture to report its size.
std::string pngHeader(int w, int h) {
    std::string b = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int v : {w, h})
        for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<char>((v >> shift) & 0xff));
    b.append(5, '\0');
    return b;
}

constexpr const char* kStarsManifest = R"({"format": 1, "name": "stars",
    "scenes": ["scenes/StarShow.json"], "prefabs": ["prefabs/StarCard.json"], "atlases": ["atlases/stars.json"]})";
constexpr const char* kScene = R"({"elements": [
    {"name": "Canvas", "children": [ {"prefab": "StarCard"} ]}]})";
constexpr const char* kPrefab = R"({"name": "Card", "components": [ {"type": "Image", "sprite": "stars/big"} ]})";
constexpr const char* kAtlas = R"({"image": "stars.png", "width": 64, "height": 32,
    "sprites": {"stars/big": {"x": 0, "y": 0, "w": 32, "h": 32}}})";

// The same atlas cut into two pages, its sprite on the second.
constexpr const char* kTwoPageAtlas = R"({"pages": [{"image": "stars.png", "width": 64, "height": 32},
                                                    {"image": "stars-1.png", "width": 32, "height": 32}],
    "sprites": {"stars/big": {"page": 1, "x": 0, "y": 0, "w": 32, "h": 32}}})";

// The bundle's files, one of which a case may replace.
ZipBuilder starsBundle(const std::string& replace = "", const std::string& with = "") {
    // These names must agree with the paths in the manifest. The picture is not listed there: the
    // atlas index names it as plain "stars.png", and it lies beside the index in atlases/.
    std::vector<std::pair<std::string, std::string>> files = {{"manifest.json", kStarsManifest},
                                                              {"scenes/StarShow.json", kScene},
                                                              {"prefabs/StarCard.json", kPrefab},
                                                              {"atlases/stars.json", kAtlas},
                                                              {"atlases/stars.png", pngHeader(64, 32)}};
    ZipBuilder zip;
    // An empty replace matches no entry, so the default call gives the intact bundle. A name that
    // is not in the list replaces nothing and says nothing, so a misspelt path would leave a case
    // running on the good bundle. Extra entries are chained on with add() afterwards.
    for (auto& [name, text] : files) zip.add(name, name == replace ? with : text, true);
    return zip;
}

class LoadedBundleTest : public test::EngineFixture {
protected:
    // Loads from bytes and waits (one frame, as on virtual time).
    std::unique_ptr<LoadedBundle> load(std::vector<std::uint8_t> bytes, const std::string& origin = "stars.scnbox") {
        // The bytes are moved into the loader, so a caller that needs them again must pass a copy,
        // as the fault table does.
        auto bundle = LoadedBundle::loadFromBytes(std::move(bytes), origin);
        step();
        // True means finished, not successful: the failing cases come through here too. Callers
        // check isLoaded() or failed() for the outcome.
        EXPECT_TRUE(bundle->poll());
        return bundle;
    }
    // Nothing of the stars bundle is in the engine.
    void expectNothingOfIt() {
        EXPECT_FALSE(scenes().hasScene("StarShow"));
        // Counts the whole prefab registry, not just StarCard, so a case that registers prefabs
        // from elsewhere cannot use this helper.
        EXPECT_EQ(scenes().loader().prefabs().count(), 0u);
        EXPECT_FALSE(engine().sprites().isBundleAtlas("stars"));
        // Counts each texture in the renderer, whatever its owner. A sprite reference may still be
        // held at this point, since unloading takes the texture from under it.
        EXPECT_EQ(backend().headlessRenderer().textureCount(), 0u);
    }
};

TEST_F(LoadedBundleTest, ItsSceneOpensByNameWithItsPrefabAndAtlasAndUnloadTakesAllAway) {
    // The archive is complete, so what the checks below find missing after the unload was there
    // before it.
    auto bundle = load(starsBundle().build());
    ASSERT_TRUE(bundle->isLoaded()) << bundle->error();
    EXPECT_EQ(bundle->name(), "stars");
    EXPECT_EQ(bundle->scenePaths(), std::vector<std::string>{"scenes/StarShow.json"});
    EXPECT_EQ(bundle->sceneNames(), std::vector<std::string>{"StarShow"});
    EXPECT_EQ(bundle->prefabNames(), std::vector<std::string>{"StarCard"});
    EXPECT_EQ(bundle->atlasNames(), std::vector<std::string>{"stars"});

    // The asset folder has no StarCard prefab and no stars atlas: both come from the bundle.
    openScene("StarShow");
    // An assertion that stops the test: the lookup of Canvas/Card below makes sense only in this
    // scene.
    ASSERT_EQ(scenes().activeSceneName(), "StarShow");
    Image* image = get("Canvas/Card").getComponent<Image>();
    ASSERT_TRUE(image && image->sprite());
    EXPECT_EQ(image->sprite().name(), "stars/big");
    EXPECT_NE(image->sprite().texture(), 0u);
    EXPECT_EQ(backend().headlessRenderer().textureCount(), 1u);
    // Run-time instances find the bundle's prefab too.
    EXPECT_NE(scenes().loader().instantiate("StarCard", get("Canvas")), nullptr);

    // Unloads while the bundle's scene is still open, which is the harder order: the Image keeps
    // its sprite reference and must cope with losing the texture.
    bundle->unload();
    EXPECT_EQ(bundle->state(), LoadedBundle::State::Unloaded);
    EXPECT_TRUE(bundle->sceneNames().empty());
    expectNothingOfIt();
    EXPECT_EQ(image->sprite().texture(), 0u) << "the open scene stays, without the bundle's pictures";
    // Clears the log so that the count below covers only the open() that follows the unload.
    Log::reset();
    EXPECT_EQ(scenes().loader().instantiate("StarCard", get("Canvas")), nullptr);
    scenes().open("StarShow");
    EXPECT_EQ(Log::countStartingWith("SceneManager: no scene named \"StarShow\""), 1u);
}

TEST_F(LoadedBundleTest, AnAtlasOnSeveralPagesDrawsFromThePageOfItsSprite) {
    // The manifest stays as it is: the second page is found through the index, which names
    // "stars-1.png", and so only the picture has to be added to the archive.
    auto bundle = load(starsBundle("atlases/stars.json", kTwoPageAtlas).add("atlases/stars-1.png", pngHeader(32, 32)).build());
    ASSERT_TRUE(bundle->isLoaded()) << bundle->error();
    openScene("StarShow");
    Image* image = get("Canvas/Card").getComponent<Image>();
    ASSERT_TRUE(image && image->sprite());
    EXPECT_EQ(backend().headlessRenderer().textureCount(), 1u) << "only the page the screen draws from";
    // The size tells the pages apart: page 0 is 64 x 32 and page 1 is 32 x 32, so 32 x 32 shows
    // that the sprite's "page": 1 was followed.
    EXPECT_EQ(backend().headlessRenderer().textureSize(image->sprite().texture()), (Vec2{32, 32}));
    bundle->unload();
    expectNothingOfIt();
}

TEST_F(LoadedBundleTest, TheDestructorUnloadsEvenWhileTheWorkerIsReading) {
    {
        auto bundle = load(starsBundle().build());
        ASSERT_TRUE(bundle->isLoaded());
        EXPECT_TRUE(scenes().hasScene("StarShow"));
    }
    // The bundle went out of scope with the block above, without a call to unload().
    expectNothingOfIt();
    { auto reading = LoadedBundle::loadFromBytes(starsBundle().build(), "stars.scnbox"); }
    // Gives a late result a frame in which it could still register itself. The bundle above was
    // destroyed before any poll, so nothing may turn up now.
    step();
    expectNothingOfIt();
}

TEST_F(LoadedBundleTest, LoadsFromAFileThatMayGoOnceLoaded) {
    const auto path = std::filesystem::path(dataDir()) / "stars.scnbox";
    ASSERT_TRUE(Files::writeAtomically(path, starsBundle().build()));
    auto bundle = LoadedBundle::loadFromFile(path);
    EXPECT_FALSE(bundle->isDone()) << "done only through a poll on the main thread";
    // Unlike load(), this steps no frame: wait() alone brings the load to its end, here and for
    // the missing file below.
    bundle->wait();
    ASSERT_TRUE(bundle->isLoaded()) << bundle->error();
    EXPECT_EQ(bundle->origin(), path.string());
    // Removed before the scene is first opened, so the scene, its prefab and its atlas must come
    // from what was already read.
    std::filesystem::remove(path);
    openScene("StarShow");
    EXPECT_EQ(scenes().activeSceneName(), "StarShow");

    // The same path, now without a file. The failure is reported through the bundle's state and
    // error text, not by an exception from loadFromFile().
    auto missing = LoadedBundle::loadFromFile(path);
    missing->wait();
    EXPECT_TRUE(missing->failed());
    EXPECT_NE(missing->error().find("stars.scnbox cannot be read"), std::string::npos) << missing->error();
}

// Each fault fails the whole bundle with its reason, and nothing of it stays registered.
TEST_F(LoadedBundleTest, ABundleThatDoesNotLoadSaysWhyAndLeavesNothing) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string errorHas;
    };
    std::vector<std::uint8_t> damaged = starsBundle().build();
    const std::string prefab = kPrefab;
    // Finds the prefab's text byte for byte in the archive, which works only while that entry is
    // stored uncompressed. The assertion below stops the test if it is not found, before the
    // iterator is written through.
    auto at = std::search(damaged.begin(), damaged.end(), prefab.begin(), prefab.end());
    ASSERT_NE(at, damaged.end());
    // Turns "name" into "nXme": same length and still valid JSON, so a parser would accept it and
    // only the checksum can tell.
    at[3] = 'X';  // the stored prefab no longer matches its checksum
    std::vector<std::uint8_t> truncated = starsBundle().build();
    // A zip archive's directory sits at its end, so cutting off the second half loses it and the
    // file can't be opened as an archive at all.
    truncated.resize(truncated.size() / 2);
    // Each entry has a label for the trace, the bytes, and a part of the error that must name the
    // culprit. They go from the archive itself through its entries' contents to manifest paths and
    // atlas pages.
    const Case cases[] = {
        {"not an archive", {'h', 'e', 'l', 'l', 'o'}, "is not a readable zip archive"},
        {"truncated", truncated, "is not a readable zip archive"},
        {"a damaged prefab", damaged, "entry \"prefabs/StarCard.json\" is damaged"},
        {"a scene that is not JSON", starsBundle("scenes/StarShow.json", "{\"elements\": [").build(),
         "scene \"scenes/StarShow.json\" is not valid JSON"},
        {"a prefab that is not JSON", starsBundle("prefabs/StarCard.json", "no").build(),
         "prefab \"prefabs/StarCard.json\" is not valid JSON"},
        {"an atlas index without sprites", starsBundle("atlases/stars.json", R"({"image": "stars.png"})").build(),
         "atlas \"atlases/stars.json\" is not a valid atlas index"},
        {"a listed prefab missing",
         starsBundle("manifest.json", R"({"format": 1, "name": "s", "scenes": ["scenes/StarShow.json"],
                                          "prefabs": ["prefabs/Gone.json"]})")
             .build(),
         "lists the prefab \"prefabs/Gone.json\", which the bundle does not hold"},
        {"a prefab outside prefabs/",
         starsBundle("manifest.json", R"({"format": 1, "name": "s", "scenes": ["scenes/StarShow.json"],
                                          "prefabs": ["scenes/StarShow.json"]})")
             .build(),
         "prefabs[0] \"scenes/StarShow.json\" is not a prefabs/<name>.json file path"},
        {"two scenes of one name",
         starsBundle("manifest.json", R"({"format": 1, "name": "s",
                                          "scenes": ["scenes/StarShow.json", "atlases/StarShow.json"]})")
             .add("atlases/StarShow.json", "{}")
             .build(),
         "a second scenes entry named \"StarShow\""},
        {"a path that escapes", starsBundle().add("../../prefs.db", "x").build(), "unsafe path \"../../prefs.db\""},
        {"an atlas page the bundle does not hold", starsBundle("atlases/stars.json", kTwoPageAtlas).build(),
         "atlas \"atlases/stars.json\" has the page \"stars-1.png\", which the bundle does not hold"},
        {"an atlas page outside the bundle's atlases",
         starsBundle("atlases/stars.json", R"({"pages": [{"image": "../scenes/StarShow.json"}], "sprites": {}})")
             .build(),
         "atlas \"atlases/stars.json\": page 0 names no plain file as its \"image\""},
    };
    // The cases share one engine, and each ends by checking that it is empty, so leftovers are
    // blamed on the case that made them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log::reset();
        auto bundle = load(c.bytes, "bad.scnbox");
        EXPECT_TRUE(bundle->failed());
        // With a start position of 0, rfind() can match only at the beginning, so this asks
        // whether the error starts with the bundle's origin.
        EXPECT_EQ(bundle->error().rfind("bundle bad.scnbox", 0), 0u) << bundle->error();
        EXPECT_NE(bundle->error().find(c.errorHas), std::string::npos) << bundle->error();
        EXPECT_EQ(Log::countStartingWith("LoadedBundle: bundle bad.scnbox"), 1u);
        EXPECT_TRUE(bundle->sceneNames().empty());
        expectNothingOfIt();
    }
}

TEST_F(LoadedBundleTest, TheSameBundleTwiceOrAClashWithABuiltInSceneFailsAndKeepsWhatWasThere) {
    auto first = load(starsBundle().build(), "first.scnbox");
    ASSERT_TRUE(first->isLoaded());
    auto second = load(starsBundle().build(), "second.scnbox");
    EXPECT_TRUE(second->failed());
    EXPECT_NE(second->error().find("its scene \"StarShow\" is already there"), std::string::npos) << second->error();
    // Runs the failed bundle's destructor while the first is still loaded. Its cleanup must not go
    // by name, as both bundles carry the same scene, prefab and atlas names.
    second.reset();
    EXPECT_TRUE(scenes().hasScene("StarShow")) << "the failed one took nothing of the first away";
    EXPECT_TRUE(engine().sprites().isBundleAtlas("stars"));
    EXPECT_EQ(scenes().loader().prefabs().count(), 1u);
    // Dropped before the second half, so that the clash there can come only from the scene in the
    // layouts folder.
    first.reset();

    writeAsset("layouts/StarShow.json", R"({"elements": []})");
    // The layout is written first and the engine restarted after it, so that StarShow counts as a
    // built-in scene when the bundle arrives.
    restart();
    auto clash = load(starsBundle().build(), "clash.scnbox");
    EXPECT_TRUE(clash->failed());
    EXPECT_TRUE(scenes().hasScene("StarShow")) << "the built-in scene stays";
    // The atlas clashes with nothing, yet it is refused as well: one clashing scene fails the
    // whole bundle.
    EXPECT_FALSE(engine().sprites().isBundleAtlas("stars"));
}

// Two content bundles built together carry the same atlas: it stays until the last of them is unloaded.
TEST_F(LoadedBundleTest, AnAtlasTwoBundlesShareStaysUntilBothAreUnloaded) {
    auto first = load(starsBundle().build(), "first.scnbox");
    // The new manifest lists only More.json and the atlas. The archive still holds StarShow.json
    // and StarCard.json, but what the manifest leaves out is not registered, so the second bundle
    // does not clash with the first.
    auto second = load(starsBundle("manifest.json", R"({"format": 1, "name": "more", "scenes": ["scenes/More.json"],
                                                        "atlases": ["atlases/stars.json"]})")
                           .add("scenes/More.json", R"({"elements": []})")
                           .build(),
                       "second.scnbox");
    ASSERT_TRUE(first->isLoaded() && second->isLoaded()) << first->error() << second->error();
    // Taken while both bundles are loaded, then kept across both unloads to show when its texture
    // goes.
    SpriteRef big = engine().sprites().find("stars/big");
    first.reset();
    EXPECT_TRUE(engine().sprites().contains("stars/big"));
    EXPECT_NE(big.texture(), 0u);
    second.reset();
    EXPECT_EQ(big.texture(), 0u);
    expectNothingOfIt();
}

// A bundle scene gets its own bundle's prefab before the layout folder's; built-in screens keep the folder's.
TEST_F(LoadedBundleTest, ABundleSceneUsesItsOwnPrefabsAndBuiltInScreensKeepTheirs) {
    // The two prefabs share a file name but not a root name, "InstalledCard" here and "Card" in
    // the bundle, so the node found in the tree shows which was used.
    writeAsset("layouts/prefabs/StarCard.json", R"({"name": "InstalledCard"})");
    auto bundle = load(starsBundle().build());
    ASSERT_TRUE(bundle->isLoaded());
    openScene("StarShow");
    EXPECT_NE(find("Canvas/Card"), nullptr);
    // Asks for the same prefab from a layout outside the bundle, with the bundle still loaded.
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Canvas", "children": [{"prefab": "StarCard"}]}]})"));
    EXPECT_NE(find("Canvas/InstalledCard"), nullptr);
    EXPECT_EQ(find("Canvas/Card"), nullptr);
}

// Starts a load and awaits it, noting the frames.
class BundleWaiter : public Behaviour {
    GLAMORA_COMPONENT(BundleWaiter)
public:
    // A member rather than a local of the sequence, so the loaded content outlives the sequence
    // and the test can drop it when it chooses.
    std::unique_ptr<LoadedBundle> bundle;
    std::uint64_t startedOn = 0;
    std::uint64_t loadedOn = 0;

    // Takes the bytes by value: a coroutine keeps its parameters in its own frame, so they don't
    // depend on the caller's temporary.
    Sequence LoadAndAwait(std::vector<std::uint8_t> bytes) {
        bundle = LoadedBundle::loadFromBytes(std::move(bytes), "stars.scnbox");
        startedOn = Engine::get().frameCount();
        co_await bundle->loaded();
        // A failed load leaves loadedOn at 0, which the test's comparison with startedOn + 1 then
        // catches.
        if (bundle->isLoaded()) loadedOn = Engine::get().frameCount();
    }
};

// On virtual time the load is in at the first poll after the frame that started it, however long the worker takes.
TEST_F(LoadedBundleTest, ATimedSequenceAwaitsTheLoadFrameExactly) {
    // The component type is registered before the first one is added.
    ComponentRegistry::add<BundleWaiter>();
    auto& waiter = scenes().persistent().createRoot("waiter").addComponent<BundleWaiter>();
    step();
    waiter.startSequence(waiter.LoadAndAwait(starsBundle().build()));
    // Three frames where one should do, so a load that came in late would show up as a wrong frame
    // number rather than as none.
    step(3);
    // Still 0 would mean that the sequence never got as far as starting the load, and the
    // comparison below would say nothing.
    ASSERT_NE(waiter.startedOn, 0u);
    EXPECT_EQ(waiter.loadedOn, waiter.startedOn + 1);
    EXPECT_TRUE(scenes().hasScene("StarShow"));
    // The waiter sits in the persistent scene and would keep its bundle, so the bundle is dropped
    // by hand before the final check.
    waiter.bundle.reset();
    expectNothingOfIt();
}

// The same on a quick worker: a load done before the frame that started it ends still comes in on the next frame,
// so what a script sees never depends on how fast the machine unpacked the bundle.
TEST_F(LoadedBundleTest, OnVirtualTimeAQuickLoadStillComesInOnTheNextFrame) {
    auto bundle = LoadedBundle::loadFromBytes(starsBundle().build(), "stars.scnbox");
    // Real time passes but no frame does, so the poll below has a finished worker and still must
    // say no.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the worker is long done
    EXPECT_FALSE(bundle->poll());
    EXPECT_FALSE(scenes().hasScene("StarShow"));
    step();
    EXPECT_TRUE(bundle->poll());
    EXPECT_TRUE(scenes().hasScene("StarShow"));
    bundle.reset();
    expectNothingOfIt();
}

}  // namespace
}  // namespace glamora
