/*
 * Exercises a content button against a fake content server and a cache folder, from its start
 * sequence to the scene it opens. A test first prepares the cache or the server, then loads a
 * small canvas with openButton(), steps the engine until ready() holds, and from there presses the
 * button or inspects the outcome. Results are read back through the picture, the hint, the loading
 * overlay, the slider, the log and the files on disk. A second, parameterized fixture feeds
 * hand-built bundles through the same start sequence to see which layouts are refused.
 * DLCButton::assetBundle and DLCCatalog::assetBundles are static, so they belong to no single
 * button.
 */
#include <gtest/gtest.h>

#include "downloads/DLCButton.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/ContentFixture.h"

namespace glamora::test {
namespace {

// Holds the canvas and the accessors the tests share. The accessors look elements up by path at
// every call and dereference the component unchecked, so they are valid only after openButton()
// has loaded the layout.
class DLCButtonTest : public ContentFixture {
protected:
    // The base fixture goes first and restart() last, so the atlas files are already on disk when
    // the engine starts again.
    void SetUp() override {
        ContentFixture::SetUp();
        // The two pictures of the button, in a tiny atlas.
        writeAsset("atlases/b.json", R"({"image": "b.png", "width": 2, "height": 1, "sprites": {
            "b/play": {"x": 0, "y": 0, "w": 1, "h": 1}, "b/download": {"x": 1, "y": 0, "w": 1, "h": 1}}})");
        // The picture file has no bytes: the tests compare sprite names, not pixels.
        writeAsset("atlases/b.png", "");
        restart();
    }
    // Opens a screen with one content button for the served file at path.
    void openButton(const std::string& dlcUrl) {
        // The URL is pasted into the JSON as it is, so it must not contain a quote or a backslash.
        // The "../" references resolve to siblings of Content. Loading starts inactive but
        // Progress does not, so a hidden slider after the start is the button's doing. ASSERT_TRUE
        // returns from this helper alone, which therefore has to stay void; the calling test
        // carries on.
        ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [ { "name": "Canvas", "children": [
            { "name": "Content", "components": [ { "type": "Image" }, { "type": "Button" },
                { "type": "DLCButton", "availableImage": "b/play", "downloadImage": "b/download",
                  "dlcUrl": ")" +
                               dlcUrl +
                               R"(", "sceneName": "Showcase", "loading": "../Loading", "progressSlider": "../Progress",
                  "dlcText": "../Hint" } ] },
            { "name": "Loading", "active": false },
            { "name": "Progress", "components": [ { "type": "Slider", "interactable": false } ] },
            { "name": "Hint", "components": [ { "type": "Text" } ] } ] } ] })"));
    }
    DLCButton& content() { return *get("Canvas/Content").getComponent<DLCButton>(); }
    std::string picture() { return get("Canvas/Content").getComponent<Image>()->sprite().name(); }
    std::string hint() { return get("Canvas/Hint").getComponent<Text>()->text(); }
    bool usable() { return get("Canvas/Content").getComponent<Button>()->interactable(); }
    bool loadingShown() { return get("Canvas/Loading").activeSelf(); }
    bool progressShown() { return get("Canvas/Progress").activeSelf(); }
    // The start sequence has run: the button took its Button and made it usable again.
    bool ready() { return content().button && usable(); }
};

TEST_F(DLCButtonTest, ACachedBundleShowsThePlayButtonAndOpensItsSceneOnly) {
    // The cache is filled before the layout loads because the start sequence decides between play
    // and download. The bundle holds two scenes, so the press must pick the one given by
    // sceneName.
    putInCache("showcase", bundle("showcase", {"Showcase", "Other"}));
    openButton(url("dlc/showcase.scnbox"));
    // ready() tests the button pointer as well as usable(), since a Button the start sequence has
    // not yet taken could already be interactable.
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    EXPECT_TRUE(content().downloaded);
    EXPECT_EQ(picture(), "b/play");
    EXPECT_EQ(hint(), "");
    EXPECT_FALSE(progressShown());
    click("Canvas/Content");
    // The scene change shows after the step that follows the press, not within the press.
    step();
    EXPECT_EQ(scenes().activeSceneName(), "Showcase");
    EXPECT_EQ(engine().downloads().activeCount(), 0u);
}

TEST_F(DLCButtonTest, ADownloadTurnsItIntoThePlayButtonWithoutLeavingTheScreen) {
    // Four slow chunks make the transfer last long enough for the slider to be seen partway.
    serve("dlc/showcase.scnbox", bundle("showcase", {"Showcase"}, 4 * ContentServer::kSlowChunkBytes));
    openButton(url("dlc/showcase.scnbox"));
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    EXPECT_FALSE(content().downloaded);
    EXPECT_EQ(picture(), "b/download");
    EXPECT_EQ(hint(), DLCButton::kDownloadHint);
    // The literal repeats the constant's text, so an edit to the constant fails here. The space
    // after the line break is part of the text.
    EXPECT_EQ(hint(),
              "To Play This Game, You Need To Download Assets Once From Our Server\n Press The Download Button To "
              "Start Download");
    EXPECT_FALSE(progressShown());

    server().setFault(ContentServer::Fault::Slow);
    click("Canvas/Content");
    // No step() comes between the press and these checks: the overlay, the slider and the lock
    // must all be in place when the press returns.
    EXPECT_TRUE(loadingShown());
    EXPECT_TRUE(progressShown());
    EXPECT_FALSE(usable());
    float seen = 0;
    // The slider is sampled at each poll and the highest value kept, because it is hidden again by
    // the time the button becomes usable.
    ASSERT_TRUE(stepUntil([&] {
        seen = std::max(seen, get("Canvas/Progress").getComponent<Slider>()->value());
        return usable();
    }));
    EXPECT_GT(seen, 0.0f);
    EXPECT_TRUE(content().downloaded);
    EXPECT_TRUE(std::filesystem::exists(cached("showcase")));
    EXPECT_EQ(picture(), "b/play");
    EXPECT_EQ(hint(), "");
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(progressShown());
    // Finishing a download leaves the current scene active; it takes a second press to open the
    // new one.
    EXPECT_EQ(scenes().activeSceneName(), "Test");

    click("Canvas/Content");
    EXPECT_EQ(engine().downloads().activeCount(), 0u);  // a play press starts no download
    step();
    EXPECT_EQ(scenes().activeSceneName(), "Showcase");
}

TEST_F(DLCButtonTest, TwoUrlsThatDifferOnlyInTheirExtensionShareTheCacheFile) {
    putInCache("showcase", bundle("showcase", {"Showcase"}));
    // The cache name is the last path segment without extension or query:
    // elsewhere/showcase.pack?v=7 gives showcase, the same as dlc/showcase.scnbox. Nothing is
    // served at this address, so the content can only come from the cache.
    openButton(url("elsewhere/showcase.pack?v=7"));
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    EXPECT_TRUE(content().downloaded);
    EXPECT_EQ(content().filePath, cached("showcase"));
}

TEST_F(DLCButtonTest, ItsStartTakesOverABundleTheContentListKept) {
    putInCache("showcase", bundle("showcase", {"Showcase"}));
    // The same bundle lies in the cache under two file names: the button's, without extension, and
    // the one the content list's copy is loaded from.
    putInCache("showcase.scnbox", bundle("showcase", {"Showcase"}));
    DLCCatalog::assetBundles.push_back(LoadedBundle::loadFromFile(cached("showcase.scnbox")));
    // wait() lets the load finish, so the list really holds a loaded bundle when the button
    // starts.
    DLCCatalog::assetBundles.back()->wait();
    ASSERT_TRUE(DLCCatalog::assetBundles.back()->isLoaded());
    openButton(url("dlc/showcase.scnbox"));
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    // The start must empty the list and leave the button's own static bundle loaded.
    EXPECT_TRUE(DLCCatalog::assetBundles.empty());
    ASSERT_NE(DLCButton::assetBundle, nullptr);
    EXPECT_TRUE(DLCButton::assetBundle->isLoaded());
}

TEST_F(DLCButtonTest, GoingOfflineMidwayWritesNothingAndTheButtonIsUsableASecondLater) {
    // Twenty slow chunks keep the transfer running through the five steps before the connection
    // drops.
    serve("dlc/showcase.scnbox", bundle("showcase", {"Showcase"}, 20 * ContentServer::kSlowChunkBytes));
    openButton(url("dlc/showcase.scnbox"));
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    server().setFault(ContentServer::Fault::Slow);
    click("Canvas/Content");
    step(5);
    setOffline(true);
    step();
    // The overlay goes at once, but the button stays locked until the retry delay has passed.
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(usable());
    // The two checks fall about 0.05 s before and 0.05 s after the retry delay, which pins its
    // length from both sides.
    stepSeconds(DLCButton::kRetrySeconds - 0.05f);
    EXPECT_FALSE(usable());
    stepSeconds(0.1f);
    EXPECT_TRUE(usable());
    EXPECT_FALSE(content().downloaded);
    EXPECT_EQ(picture(), "b/download");
    // is_empty() throws when the path does not exist, so this also requires the cache folder to be
    // there.
    EXPECT_TRUE(std::filesystem::is_empty(DLCList::cacheDir()));

    // Offline, a press does nothing visible.
    click("Canvas/Content");
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(usable());
}

TEST_F(DLCButtonTest, ATransferEndingWithAnErrorIsLoggedWritesNothingAndIsUsableASecondLater) {
    serve("dlc/showcase.scnbox", bundle("showcase", {"Showcase"}));
    openButton(url("dlc/showcase.scnbox"));
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    server().setFault(ContentServer::Fault::Http500);
    click("Canvas/Content");
    // Waits for the overlay to close rather than for usable(), so the lock during the retry delay
    // can still be observed.
    ASSERT_TRUE(stepUntil([&] { return !loadingShown(); }));
    EXPECT_EQ(logCount("DLCButton: HTTP 500"), 1u);
    EXPECT_FALSE(usable());
    stepSeconds(DLCButton::kRetrySeconds + 0.02f);
    EXPECT_TRUE(usable());
    EXPECT_FALSE(content().downloaded);
    EXPECT_TRUE(std::filesystem::is_empty(DLCList::cacheDir()));

    // With the server answering normally again, the same button must succeed without reloading the
    // screen.
    server().setFault(ContentServer::Fault::None);
    click("Canvas/Content");
    ASSERT_TRUE(stepUntil([&] { return content().downloaded && usable(); }));
    EXPECT_EQ(picture(), "b/play");
}

TEST_F(DLCButtonTest, ACachedFileThatDoesNotLoadIsDeletedAndOfferedForDownloadAgain) {
    // Sixty-four equal bytes are a file that exists but is no bundle, so finding the file is not
    // enough to count as downloaded.
    putInCache("showcase", std::vector<std::uint8_t>(64, 0x42));
    openButton(url("dlc/showcase.scnbox"));
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    EXPECT_FALSE(content().downloaded);
    EXPECT_FALSE(std::filesystem::exists(cached("showcase")));
    EXPECT_EQ(logCount("DLCButton: the cached showcase does not load;"), 1u);
    EXPECT_EQ(picture(), "b/download");
    EXPECT_EQ(hint(), DLCButton::kDownloadHint);
}

TEST_F(DLCButtonTest, StopDownloadEndsTheTransferAndWritesNothing) {
    serve("dlc/showcase.scnbox", bundle("showcase", {"Showcase"}, 20 * ContentServer::kSlowChunkBytes));
    openButton(url("dlc/showcase.scnbox"));
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    server().setFault(ContentServer::Fault::Slow);
    click("Canvas/Content");
    step(3);
    // Stopping closes the overlay immediately. The two seconds stepped afterwards would expose a
    // late write or a transfer still running.
    content().StopDownload();
    EXPECT_FALSE(loadingShown());
    stepSeconds(2);
    EXPECT_EQ(engine().downloads().activeCount(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(DLCList::cacheDir()));
    EXPECT_FALSE(content().downloaded);
}

TEST_F(DLCButtonTest, AnEmptyUrlIsLoggedAndThePressDoesNothingVisible) {
    openButton("");
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    click("Canvas/Content");
    // The count covers the start and the press together, so the message must appear exactly once
    // over both.
    EXPECT_EQ(logCount("Dlc url is empty"), 1u);
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(usable());
}

}  // namespace
}  // namespace glamora::test

namespace glamora::test {
namespace {

// What a downloaded layout binds or places, and whether its bundle is played for it.
struct Binding {
    const char* layout;  // the scene's element list
    const char* closed;  // what the refusal names ("binds Competition.GetGems"), or "" when it plays
};

// Reuses the canvas and accessors above; the test body runs once for each Binding in the list
// below.
class DLCButtonBindingTest : public DLCButtonTest, public ::testing::WithParamInterface<Binding> {};

// A gem grant, an ad's reward, a purchase, a store write (even one reached through an installed prefab, or named with
// a parameter), or a behaviour whose own code pays, sells or spins refuse the bundle, with what it reached in the
// log, and it leaves the cache; navigation, presentation and effects play.
TEST_P(DLCButtonBindingTest, ABundleIsPlayedOnlyWhenItsLayoutBindsAndPlacesWhatContentMay) {
    // An installed prefab that grants gems, which a bundle's scene may name.
    writeAsset("layouts/prefabs/Grant.json",
               R"({"name": "Grant", "components": [{"type": "Button", "onClick": [{"call": "Competition.GetGems"}]}]})");
    // The archive is built by hand so that the scene's layout is exactly the parameter's text.
    ZipBuilder zip;
    zip.add("manifest.json", R"({"format": 1, "name": "showcase", "scenes": ["scenes/Showcase.json"]})");
    // The parameter is spliced in after "elements", before the closing brace, so it may go on past
    // the list and add further top-level keys, as the "styles" case does.
    zip.add("scenes/Showcase.json", std::string(R"({"format": 1, "elements": )") + GetParam().layout + "}");
    putInCache("showcase", zip.build());
    // Clears what the setup logged, so the count below covers this bundle alone.
    Log::reset();
    openButton(url("dlc/showcase.scnbox"));
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    const bool open = *GetParam().closed == '\0';
    EXPECT_EQ(content().downloaded, open);
    EXPECT_EQ(std::filesystem::exists(cached("showcase")), open);
    // The match is by prefix. For a refused layout it ends in, say, "binds Competition.GetGems";
    // for an accepted one it stops after the layout's name, so zero matches means no refusal of
    // that layout for whatever reason.
    EXPECT_EQ(Log::countStartingWith("LoadedBundle: bundle " + cached("showcase").string() +
                                     ": refused: its layout scenes/Showcase.json " + GetParam().closed),
              open ? 0u : 1u);
}

// Built by joining adjacent string literals, so the argument must itself be a literal, not a
// variable.
#define BUTTON_CALLING(call) R"([{"name": "B", "components": [{"type": "Button", "onClick": [{"call": ")" call R"("}]}]}])"
// The component sits on a child element, so the check has to descend below the top of the list.
#define PLACING(type) R"([{"name": "Stage", "children": [{"name": "C", "components": [{"type": ")" type R"("}]}]}])"
// Names that match no component, and names with a {parameter}, are expected to be refused just
// like the paying ones: what cannot be recognized does not play. A new case needs the exact
// wording of the log after the layout's name, or an empty string if it plays.
INSTANTIATE_TEST_SUITE_P(
    Bindings, DLCButtonBindingTest,
    ::testing::Values(Binding{BUTTON_CALLING("SceneButton.LoadScene"), ""},
                      Binding{BUTTON_CALLING("Element.SetActive"), ""}, Binding{R"([{"name": "Plain"}])", ""},
                      Binding{BUTTON_CALLING("Competition.GetGems"), "binds Competition.GetGems"},
                      Binding{BUTTON_CALLING("AdsManager.RewardUser"), "binds AdsManager.RewardUser"},
                      Binding{BUTTON_CALLING("EventsLockUnlock.Buy_Event_Wedding_ThroughGems"),
                              "binds EventsLockUnlock.Buy_Event_Wedding_ThroughGems"},
                      Binding{BUTTON_CALLING("MainScene.Set_PlayerName"), "binds MainScene.Set_PlayerName"},
                      Binding{BUTTON_CALLING("EventsLockUnlock.StartGame_{play}_Event"),
                              "binds EventsLockUnlock.StartGame_{play}_Event"},
                      Binding{BUTTON_CALLING("NoSuchComponent.Anything"), "binds NoSuchComponent.Anything"},
                      Binding{R"([{"name": "Holder", "children": [{"prefab": "Grant"}]}])",
                              "binds Competition.GetGems"},
                      // A style may give a button its clicks.
                      Binding{R"([{"name": "B", "components": [{"type": "Button", "style": "free"}]}],
                                 "styles": {"free": {"onClick": [{"call": "Competition.GetGems"}]}})",
                              "binds Competition.GetGems"},
                      Binding{PLACING("Image"), ""}, Binding{PLACING("ParticleEffect"), ""},
                      Binding{PLACING("StarSpawner"), ""},
                      Binding{PLACING("Competition"), "places the component Competition"},
                      Binding{PLACING("Wheel"), "places the component Wheel"},
                      Binding{PLACING("AdsManager"), "places the component AdsManager"},
                      Binding{PLACING("EventsLockUnlock"), "places the component EventsLockUnlock"},
                      Binding{PLACING("DLCButton"), "places the component DLCButton"},
                      Binding{PLACING("{kind}"), "places the component {kind}"},
                      Binding{PLACING("NoSuchComponent"), "places the component NoSuchComponent"}));
#undef PLACING
#undef BUTTON_CALLING

}  // namespace
}  // namespace glamora::test

namespace glamora::test {
namespace {

// The content cache cannot be written: the download plays from memory for this run, the hint says it was not kept,
// and a press opens the scene instead of downloading again.
TEST_F(DLCButtonTest, AnUnwritableCachePlaysFromMemoryAndSaysSo) {
    serve("dlc/showcase.scnbox", bundle("showcase", {"Showcase"}));
    std::filesystem::create_directories(DLCList::cacheDir().parent_path());
    // A regular file now occupies the cache folder's path, so nothing can be created beneath it.
    // Its parent has to exist first for this write to succeed.
    ASSERT_TRUE(Files::writeAtomically(DLCList::cacheDir(), std::string_view("a file, not a folder")));
    openButton(url("dlc/showcase.scnbox"));
    ASSERT_TRUE(stepUntil([&] { return ready(); }));
    click("Canvas/Content");
    ASSERT_TRUE(stepUntil([&] { return content().downloaded && usable(); }));
    EXPECT_EQ(hint(), DLCButton::kNotKeptHint);
    EXPECT_EQ(picture(), "b/play");
    // The answer count is taken before the press and compared after the scene has opened; together
    // with the idle download queue it shows that the bundle came from memory and not from a second
    // request.
    const std::size_t answers = server().answerCount();
    click("Canvas/Content");
    EXPECT_EQ(engine().downloads().activeCount(), 0u);
    step();
    EXPECT_EQ(scenes().activeSceneName(), "Showcase");
    EXPECT_EQ(server().answerCount(), answers);
}

}  // namespace
}  // namespace glamora::test
