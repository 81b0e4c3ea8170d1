/*
 * Runs the content list screen against served files and a cache folder: the list is fetched, rows
 * are built from it, bundles are downloaded or found in the cache, and their scenes become
 * buttons. A test first places its lists and bundles, then calls openList(), then steps frames
 * until a condition holds, and after that reads rows, log counts and scene names. The files come
 * first because loading the layout is all it takes to start the fetch. DLCCatalog::assetBundles
 * and DLCButton::assetBundle are static, so what they hold does not belong to one screen.
 */
#include <gtest/gtest.h>

#include "downloads/DLC.h"
#include "downloads/DLCCatalog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/ContentFixture.h"

namespace glamora::test {
namespace {

// The row's background colour by its red channel: 1 when available, 0.5 when downloaded.
constexpr float kAvailable = 1.0f;
// Both values are exact as floats and match the colours in Row.json below, so the tests compare
// the channel without a tolerance.
constexpr float kDownloaded = 0.5f;

class DLCCatalogTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // Paths are relative to the element that carries the component: "." is the row itself and
        // "Name" its child, while ".." in the button's target leads from Download back up to the
        // row with the DLC component.
        writeAsset("layouts/prefabs/Row.json", R"({ "name": "Row", "rect": { "size": [800, 200] },
            "components": [ { "type": "Image" },
              { "type": "DLC", "backGround": ".", "nameText": "Name", "progressBar": "Bar", "downloadButton": "Download",
                "availableColor": [1, 1, 1, 1], "downloadedColor": [0.5, 1, 0.5, 1] } ],
            "children": [ { "name": "Name", "components": [ { "type": "Text" } ] },
              { "name": "Bar", "components": [ { "type": "Slider", "interactable": false } ] },
              { "name": "Download", "components": [ { "type": "Image" },
                  { "type": "Button", "onClick": [ { "target": "..", "call": "DLC.Download" } ] } ] } ] })");
        // The Button here has no onClick, so what a click does has to be bound when the catalog
        // builds the buttons.
        writeAsset("layouts/prefabs/SceneButton.json", R"({ "name": "SceneButton", "rect": { "size": [600, 150] },
            "components": [ { "type": "Image" }, { "type": "Button" } ],
            "children": [ { "name": "Label", "components": [ { "type": "Text" } ] } ] })");
    }

    // Opens the list screen on the served list file.
    void openList(const std::string& listPath = "dlc/list.txt") {
        // The raw string is split to insert the served address. "Row" and "SceneButton" must match
        // the prefabs written in SetUp(), and "Rows" and "Scenes" the two children below.
        ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [ { "name": "Canvas",
            "components": [ { "type": "DLCCatalog", "dlcListUrl": ")" +
                               url(listPath) + R"(", "dlcRootContainer": "Rows", "dlcTemplate": "Row",
                "sceneContainer": "Scenes", "sceneTemplate": "SceneButton" } ],
            "children": [ { "name": "Rows" }, { "name": "Scenes" } ] } ] })"));
    }
    DLCCatalog& catalog() { return *get("Canvas").getComponent<DLCCatalog>(); }
    // The rows and scene buttons on show (not the ones on their way out).
    std::vector<Element*> live(const std::string& container) {
        std::vector<Element*> out;
        // A destroyed child can still be in children() until a later frame, so counting them all
        // just after a rebuild could include old rows. The pointers are borrowed: fetch them again
        // after a rebuild.
        for (const auto& child : get(container).children())
            if (!child->isDestroyed()) out.push_back(child.get());
        return out;
    }
    // Looks the row up afresh on each call, so it follows rebuilds. The index counts live rows
    // only, and at() throws when there is no such row.
    DLC& row(int i) { return *live("Canvas/Rows").at(i)->getComponent<DLC>(); }
    // True for either outcome, so a failed fetch ends the wait too; a test that cares which one it
    // was checks the log counts itself.
    bool listed() { return logCount("TextFileDownloaded") > 0 || logCount("Error In Download") > 0; }
    // Idle alone does not show that the expected pass has begun, so waits after a fetch or a
    // download pair this with listed() or with the cached file's existence.
    bool passDone() { return !catalog().isLoading(); }
};

TEST_F(DLCCatalogTest, ListWithAnEmptyLineAQueryAndASecondSeparatorGivesItsRowsInOrder) {
    // Five lines, of which the empty one and the one without a separator give no entry, leaving
    // three. Showcase's URL must stop at its second separator.
    serve("dlc/list.txt", "Winter Gala<url>" + url("dlc/winter.pack?v=2") + "\n\nShowcase<url>" + url("dlc/show.pack") +
                              "<url>trailing words\nno separator\nSpring<url>" + url("dlc/spring.pack") + "\n");
    serve("dlc/winter.pack", bundle("winter", {"WinterA", "WinterB"}));
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed(); }));
    EXPECT_EQ(logCount("TextFileDownloaded"), 1u);
    EXPECT_EQ(catalog().dlcNames, (std::vector<std::string>{"Winter Gala", "Showcase", "Spring"}));
    EXPECT_EQ(catalog().dlcUrls[1], url("dlc/show.pack"));
    ASSERT_EQ(live("Canvas/Rows").size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row(i).nameText->text(), catalog().dlcNames[i]);
        EXPECT_EQ(row(i).backGround->color().r, kAvailable);
        EXPECT_EQ(row(i).progressBar->value(), 0.0f);
        EXPECT_TRUE(row(i).downloadButton->interactable());
    }

    // The click goes through the button's onClick binding, so the prefab's path to DLC.Download is
    // tested as well.
    click("Canvas/Rows/" + live("Canvas/Rows")[0]->name() + "/Download");
    // Checked with no frame in between: the button must be off at once, or a second press could
    // ask for the same file again.
    EXPECT_FALSE(row(0).downloadButton->interactable());
    ASSERT_TRUE(stepUntil([&] { return std::filesystem::exists(cached("winter.pack")) && passDone(); }));
    step();
    // Cached under the URL's last segment without its query; the rebuilt rows show it, and only once each.
    ASSERT_EQ(live("Canvas/Rows").size(), 3u);
    EXPECT_EQ(row(0).backGround->color().r, kDownloaded);
    EXPECT_EQ(row(0).progressBar->value(), 1.0f);
    EXPECT_FALSE(row(0).downloadButton->interactable());
    EXPECT_TRUE(row(1).downloadButton->interactable());
    EXPECT_EQ(catalog().sceneNames, (std::vector<std::string>{"scenes/WinterA.json", "scenes/WinterB.json"}));
}

TEST_F(DLCCatalogTest, AListThatCannotBeFetchedLeavesTheScreenEmpty) {
    openList("dlc/missing.txt");
    ASSERT_TRUE(stepUntil([&] { return listed(); }));
    EXPECT_EQ(logCount("Error In Download"), 1u);
    EXPECT_EQ(logCount("TextFileDownloaded"), 0u);
    // Asking for rows and buttons with no entries must simply build nothing.
    catalog().ShowDLC();
    catalog().ShowScenes();
    step(2);
    EXPECT_TRUE(live("Canvas/Rows").empty());
    EXPECT_TRUE(live("Canvas/Scenes").empty());
    EXPECT_TRUE(DLCCatalog::assetBundles.empty());
}

TEST_F(DLCCatalogTest, TwoCachedBundlesGiveTheirSceneButtonsFirstBundleFirst) {
    serve("dlc/list.txt", "One<url>" + url("dlc/one.pack") + "\nTwo<url>" + url("dlc/two.pack?v=3"));
    // Cached in the reverse of the list's order, so the order checked below can only come from the
    // list. The ?v=3 in the URL is not part of the cache name.
    putInCache("two.pack", bundle("two", {"TwoA", "TwoB"}));
    putInCache("one.pack", bundle("one", {"OneA", "OneB"}));
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed() && passDone(); }));
    EXPECT_EQ(DLCCatalog::assetBundles.size(), 2u);
    catalog().ShowScenes();
    step();
    std::vector<std::string> names, labels;
    for (Element* button : live("Canvas/Scenes")) {
        names.push_back(button->name());
        labels.push_back(button->find("Label")->getComponent<Text>()->text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"OneA", "OneB", "TwoA", "TwoB"}));
    EXPECT_EQ(labels, names);
    // Rebuilding does not pile buttons up.
    catalog().ShowScenes();
    step();
    EXPECT_EQ(live("Canvas/Scenes").size(), 4u);

    click("Canvas/Scenes/TwoA");
    step();
    EXPECT_EQ(scenes().activeSceneName(), "TwoA");
    // The text comes from the opened scene's own Root element, which shows that the bundle's
    // layout was really loaded and not just its name registered.
    EXPECT_EQ(get("Root").getComponent<Text>()->text(), "TwoA");
}

TEST_F(DLCCatalogTest, RebuildingTheRowsDoesNotDuplicateThem) {
    serve("dlc/list.txt", "A<url>" + url("a.pack") + "\nB<url>" + url("b.pack"));
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed(); }));
    for (int i = 0; i < 3; ++i) catalog().ShowDLC();
    step();
    // childCount() is used instead of live(), so the replaced rows must be gone, not merely marked
    // destroyed. Rows that piled up would give 2 + 3 * 2 = 8.
    EXPECT_EQ(get("Canvas/Rows").childCount(), 2u);
}

TEST_F(DLCCatalogTest, PassesAskedForWhileOneRunsHoldEachBundleOnce) {
    serve("dlc/list.txt", "One<url>" + url("one.pack") + "\nTwo<url>" + url("two.pack"));
    // A bigger bundle takes longer to load, and the overlap below depends on the first pass still
    // running when the calls come.
    putInCache("one.pack", bundle("one", {"OneA"}, 1 << 20));
    putInCache("two.pack", bundle("two", {"TwoA"}, 1 << 20));
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed(); }));
    // No frame is stepped between these calls, so the requests overlap. Loading per request would
    // hold the two bundles several times over.
    catalog().Init();
    catalog().ShowDLC();
    catalog().Init();
    ASSERT_TRUE(stepUntil([&] { return passDone(); }));
    EXPECT_EQ(DLCCatalog::assetBundles.size(), 2u);
    EXPECT_EQ(catalog().sceneNames, (std::vector<std::string>{"scenes/OneA.json", "scenes/TwoA.json"}));
    EXPECT_TRUE(scenes().hasScene("OneA"));
    EXPECT_TRUE(scenes().hasScene("TwoA"));
}

TEST_F(DLCCatalogTest, ACachedFileThatDoesNotLoadIsSkippedDeletedAndOfferedAgain) {
    serve("dlc/list.txt", "Broken<url>" + url("broken.pack") + "\nGood<url>" + url("good.pack"));
    // The broken file is first in the list, so the pass has to go on past it to reach the good
    // one.
    putInCache("broken.pack", std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
    putInCache("good.pack", bundle("good", {"GoodA"}));
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed() && passDone(); }));
    step();
    EXPECT_EQ(catalog().sceneNames, (std::vector<std::string>{"scenes/GoodA.json"}));
    // With the file gone the row counts as available again, which is why its colour and button are
    // checked below.
    EXPECT_FALSE(std::filesystem::exists(cached("broken.pack")));
    EXPECT_EQ(logCount("DLC: the cached broken.pack does not load;"), 1u);
    EXPECT_EQ(row(0).backGround->color().r, kAvailable);
    EXPECT_TRUE(row(0).downloadButton->interactable());
    EXPECT_EQ(row(1).backGround->color().r, kDownloaded);
}

TEST_F(DLCCatalogTest, ABundleRefusedForAClashWithAnotherIsSkippedButKept) {
    serve("dlc/list.txt", "One<url>" + url("one.pack") + "\nAgain<url>" + url("again.pack"));
    putInCache("one.pack", bundle("one", {"Shared"}));
    putInCache("again.pack", bundle("again", {"Shared"}));
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed() && passDone(); }));
    step();
    EXPECT_EQ(catalog().sceneNames, (std::vector<std::string>{"scenes/Shared.json"}));
    // Unlike a file that does not load, this one stays: its row shows as downloaded although its
    // scene is not added, because the first bundle in the list already holds that name.
    EXPECT_TRUE(std::filesystem::exists(cached("again.pack")));
    EXPECT_EQ(row(1).backGround->color().r, kDownloaded);
}

TEST_F(DLCCatalogTest, APassTakesOverABundleTheContentButtonHolds) {
    serve("dlc/list.txt", "Showcase<url>" + url("dlc/showcase.scnbox"));
    putInCache("showcase.scnbox", bundle("showcase", {"ShowcaseScene"}));
    DLCButton::assetBundle = LoadedBundle::loadFromFile(cached("showcase.scnbox"));
    // Loading goes on in the background, so isLoaded() means something only after this wait.
    DLCButton::assetBundle->wait();
    ASSERT_TRUE(DLCButton::assetBundle->isLoaded());
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed() && passDone(); }));
    // The button must let go of its bundle: a second loaded copy would bring the same scene name,
    // and the test above shows such a clash being refused.
    EXPECT_EQ(DLCButton::assetBundle, nullptr);
    EXPECT_EQ(catalog().sceneNames, (std::vector<std::string>{"scenes/ShowcaseScene.json"}));
}

TEST_F(DLCCatalogTest, ADownloadThatEndsWithAnErrorWritesNothingAndOffersItAgain) {
    serve("dlc/list.txt", "Winter<url>" + url("dlc/winter.pack"));
    serve("dlc/winter.pack", bundle("winter", {"WinterA"}));
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed(); }));
    // Set only after the list has arrived, so that the error hits the bundle's transfer and not
    // the list's.
    server().setFault(ContentServer::Fault::Http500);
    row(0).Download();
    ASSERT_TRUE(stepUntil([&] { return logCount("DLC: ") > 0; }));
    step();
    EXPECT_FALSE(std::filesystem::exists(cached("winter.pack")));
    EXPECT_TRUE(std::filesystem::is_empty(DLCList::cacheDir()));  // no temporary file left either
    ASSERT_EQ(live("Canvas/Rows").size(), 1u);
    EXPECT_TRUE(row(0).downloadButton->interactable());
    EXPECT_EQ(row(0).progressBar->value(), 0.0f);
}

TEST_F(DLCCatalogTest, ARowRebuiltWhileItsDownloadRunsFollowsItToTheEnd) {
    serve("dlc/list.txt", "Big<url>" + url("big.pack") + "\nSmall<url>" + url("small.pack"));
    serve("big.pack", bundle("big", {"BigA"}, 6 * ContentServer::kSlowChunkBytes));
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed(); }));
    server().setFault(ContentServer::Fault::Slow);
    row(0).Download();
    step(3);
    catalog().ShowDLC();  // as another row's finished download would
    step();
    // The new row has to find the running download; otherwise its button would offer the same file
    // a second time.
    EXPECT_FALSE(row(0).downloadButton->interactable());
    float seen = 0;
    ASSERT_TRUE(stepUntil([&] {
        // The row list can be empty during a rebuild, and row(0) would then throw.
        if (!live("Canvas/Rows").empty()) seen = std::max(seen, row(0).progressBar->value());
        return std::filesystem::exists(cached("big.pack")) && passDone();
    }));
    step();
    EXPECT_GT(seen, 0.0f);
    EXPECT_EQ(row(0).backGround->color().r, kDownloaded);
    EXPECT_EQ(catalog().sceneNames, (std::vector<std::string>{"scenes/BigA.json"}));
}

}  // namespace
}  // namespace glamora::test

namespace glamora::test {
namespace {

// A long list is built a few rows a frame, and a row's finished download leaves the other rows as they are.
TEST_F(DLCCatalogTest, RowsComeAFewAFrameAndADownloadRebuildsNone) {
    std::string list;
    for (int i = 0; i < 20; ++i) list += "Entry " + std::to_string(i) + "<url>" + url("dlc/e" + std::to_string(i) + ".pack") + "\n";
    serve("dlc/list.txt", list);
    serve("dlc/e0.pack", bundle("e0", {"E0"}));
    openList();
    ASSERT_TRUE(stepUntil([&] { return listed(); }));
    // The first batch comes with the list and one more with each frame. The counts here hold for a
    // kRowsPerFrame from 7 to 10: with 8 they are 8, 16 and 20.
    EXPECT_EQ(live("Canvas/Rows").size(), std::size_t(DLCCatalog::kRowsPerFrame));
    step();
    EXPECT_EQ(live("Canvas/Rows").size(), std::size_t(2 * DLCCatalog::kRowsPerFrame));
    step();
    ASSERT_EQ(live("Canvas/Rows").size(), 20u);
    EXPECT_EQ(row(19).nameText->text(), "Entry 19");

    Element* second = live("Canvas/Rows")[1];
    click("Canvas/Rows/Row0/Download");
    ASSERT_TRUE(stepUntil([&] { return std::filesystem::exists(cached("e0.pack")) && passDone(); }));
    step();
    // The same address means that the second row was left in place; a rebuild would have put a new
    // element there.
    EXPECT_EQ(live("Canvas/Rows")[1], second);
    EXPECT_EQ(row(0).progressBar->value(), 1.0f);
    EXPECT_FALSE(row(0).downloadButton->interactable());
    EXPECT_EQ(catalog().sceneNames, (std::vector<std::string>{"scenes/E0.json"}));
}

}  // namespace
}  // namespace glamora::test
