// The table-bundle loader on a small fixture: the cache's version check, the load from a cached file (exact name,
// half a second, one flag at a time), the overlay's texts, unloading, and the transfers from a real content server
// on loopback: a first download, a server error and a cut-off answer that are shown and retried, a damaged file.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ContentServer.h"
#include "downloads/AssetsLoadingScript.h"
#include "downloads/TableBundleCheck.h"
#include "engine/core/Sha256.h"
#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Downloads.h"
#include "engine/net/Reachability.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameFixture.h"
#include "support/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;

// The order gives the slot numbers used throughout the tests: 0 is PhotoShoot, 2 is Wedding, 4 is
// Christmas. The lists in the layouts follow the same order.
const char* const kSlots[] = {"PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"};

// A table bundle holding one scene, "Table_<slot name>", and 256 KB of art that does not compress, so that a slow
// server takes a while to send it.
std::vector<std::uint8_t> tableBundle(const std::string& slot) {
    // Made once and shared by every bundle, so that a test with several slots does not generate it
    // again.
    static const auto art = [] {
        auto bytes = std::make_shared<std::string>(256 * 1024, '\0');
        std::uint32_t x = 2463534242u;
        // A xorshift generator: each byte is the low end of the next 32-bit state. The starting
        // value must not be zero, because zero would stay zero and the art would compress to
        // almost nothing.
        for (char& c : *bytes) x ^= x << 13, x ^= x >> 17, x ^= x << 5, c = static_cast<char>(x);
        return bytes;
    }();
    return glamora::test::ZipBuilder()
        .add("manifest.json", R"({"format": 1, "name": ")" + slot + R"(", "scenes": ["scenes/Table_)" + slot +
                                  R"(.json"]})")
        .add("scenes/Table_" + slot + ".json", R"({"format": 1, "elements": [{"name": "Table"}]})")
        .add("art/filler.bin", art)
        .build();
}

// Creates the folders on the way and replaces an existing file. The stream closes at the end of
// the statement, so the file is complete when the function returns.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A test first puts files in the cache or on the server, then opens the loader, then presses a
// slot and steps frames until the flags show the result. Frames advance virtual time, while the
// server answers on real time in the meantime.
class AssetsLoadingScriptTest : public glamora::test::GameFixture {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        // The server is stopped after the game has been taken down. It is null in tests that never
        // serve anything.
        if (m_server) m_server->stop();
        // The recorded digests and the content address are shared by the whole process, so left as
        // they are they would reach the next test.
        TableBundleCheck::reset();
        glamora::ContentAddress::reset();
    }
    // The fixture's bundles stand for the ones a build packs: their digests are the recorded ones.
    std::vector<std::uint8_t> recorded(const std::string& slot, std::vector<std::uint8_t> bytes) {
        // The digests add up over a test, so that bundles for several slots are known at once.
        // Recording a slot again replaces its earlier digest.
        m_digests[slot + ".scnbox"] = glamora::Sha256::hex(bytes);
        TableBundleCheck::setDigests(m_digests);
        return bytes;
    }

    // The loader with its overlay, its slots' addresses under base (empty: relative to the content base).
    void openLoader(const std::string& base = "http://127.0.0.1:9") {
        // With the default base each slot points at a loopback port where nothing answers, so a
        // test that should need no transfer cannot succeed through one. An empty base gives
        // "tables/Wedding.scnbox" and the like, resolved against the content address.
        std::string urls;
        for (const char* slot : kSlots)
            urls += std::string(urls.empty() ? "" : ", ") + "\"" + (base.empty() ? "" : base + "/") + "tables/" + slot +
                    ".scnbox\"";
        ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [
          { "name": "Loader", "components": [ { "type": "AssetsLoadingScript", "DLC_canvas": "Overlay",
              "ShowText": "Overlay/Status", "internetConnectDialogue": "Overlay/Offline",
              "progressSlider": "Overlay/Bar", "downloadingText": "Overlay/Second",
              "Instructions": ["Tip one", "Tip two"],
              "isDownloadedSpecificTableBundle": [false, false, false, false, false],
              "assetTableBundleNames": ["PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"],
              "tableUrls": [)" + urls + R"(],
              "tableScenes": ["Table_PhotoShoot", "Table_Indian", "Table_Wedding", "Table_Halloween", "Table_Christmas"],
              "backButton": "Overlay/Back" } ],
            "children": [ { "name": "Overlay", "active": false, "children": [
              { "name": "Status", "components": [ { "type": "Text" } ] },
              { "name": "Second", "components": [ { "type": "Text", "text": "Loading . . ." } ] },
              { "name": "Bar", "components": [ { "type": "Image", "fillAmount": 0 } ] },
              { "name": "Offline", "active": false },
              { "name": "Back", "active": false } ] } ] } ] })",
                               "Menu"));
    }
    // Looked up anew on every call, so it follows whichever loader is the current one.
    AssetsLoadingScript& loader() { return *AssetsLoadingScript::instance; }
    fs::path cached(const std::string& file) { return AssetsLoadingScript::cacheFolder() / file; }
    // Stores the bundle and records its digest, so the loader will accept the file. It has to come
    // before the loader is opened and the slot is pressed.
    void cache(const std::string& slot) { writeFile(cached(slot + ".scnbox"), recorded(slot, tableBundle(slot))); }
    // Stores the running version as the last one seen. A different stored version would make the
    // loader empty the cache that the test has just filled.
    void sameVersion() { prefs().setString("OldVersionOfApp", std::string(glamora::AppInfo::version())); }

    std::vector<bool> flags() { return loader().isDownloadedSpecificTableBundle; }
    // The flags expected when just this slot is ready; -1 means that none is.
    static std::vector<bool> only(int slot) {
        std::vector<bool> f(5, false);
        if (slot >= 0) f[static_cast<std::size_t>(slot)] = true;
        return f;
    }
    bool overlayShown() { return get("Loader/Overlay").activeInHierarchy(); }
    bool offlineShown() { return get("Loader/Overlay/Offline").activeInHierarchy(); }
    bool backShown() { return get("Loader/Overlay/Back").activeInHierarchy(); }
    std::size_t answers() { return m_server->answerCount(); }
    // Virtual seconds until the server has answered n times (the transfers run on real time meanwhile).
    double secondsUntilAnswers(std::size_t n) {
        // Measured on the game's clock, which is the one the retry waits run on. The time the
        // answer itself takes is included, so the result is a little longer than the wait.
        const double from = engine().time();
        EXPECT_TRUE(stepUntil([&] { return answers() >= n; })) << answers() << " answers";
        return engine().time() - from;
    }
    std::string status() { return get("Loader/Overlay/Status").getComponent<glamora::Text>()->text(); }
    std::string second() { return get("Loader/Overlay/Second").getComponent<glamora::Text>()->text(); }
    float fill() { return get("Loader/Overlay/Bar").getComponent<glamora::Image>()->fillAmount(); }

    // Serves a folder of tables on loopback.
    std::string serve(glamora::ContentServer::Fault fault = glamora::ContentServer::Fault::None) {
        glamora::ContentServer::Options options;
        options.root = m_served.path();
        // The fault can be changed later while the server runs, which is how tests let a retry
        // succeed. The server has to be started before the layout is built, since its address goes
        // into the slots.
        options.fault = fault;
        m_server = std::make_unique<glamora::ContentServer>(options);
        std::string error;
        EXPECT_TRUE(m_server->start(error)) << error;
        return m_server->url();
    }
    // Puts a slot's bundle on the server; returns its bytes (a zip carries the time it was made, so each differs).
    std::vector<std::uint8_t> offer(const std::string& slot) {
        // The digest is recorded from the same bytes that are served, so a complete download
        // passes the check.
        auto bytes = recorded(slot, tableBundle(slot));
        writeFile(m_served.path() / "tables" / (slot + ".scnbox"), bytes);
        return bytes;
    }
    // Frames on virtual time while the server answers on real time, until the check holds (at most 10 s).
    template <class Check>
    bool stepUntil(Check check) {
        // The limit is on real time, because virtual time runs ahead as fast as frames can be
        // stepped. The short sleep leaves the server's threads room to work.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < end;) {
            // Checked before stepping, so a condition that already holds costs no frame and moves
            // no clock.
            if (check()) return true;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last look, as the final step may have brought the result just as time ran out.
        return check();
    }

    glamora::test::TempDir m_served;
    std::unique_ptr<glamora::ContentServer> m_server;
    std::map<std::string, std::string> m_digests;
};

// ---- the cache's version ----

TEST_F(AssetsLoadingScriptTest, ANewVersionEmptiesTheTableCacheOnlyAndRemembersTheVersion) {
    prefs().setString("OldVersionOfApp", "0.0.0-old");
    cache("Wedding");
    // A download kept outside the table cache, which clearing that cache must not touch.
    writeFile(glamora::Paths::dataPath() / "DLC" / "showcase.scnbox", tableBundle("Showcase"));
    openLoader();
    EXPECT_FALSE(fs::exists(AssetsLoadingScript::cacheFolder()));
    EXPECT_TRUE(fs::exists(glamora::Paths::dataPath() / "DLC" / "showcase.scnbox"));
    EXPECT_EQ(prefs().getString("OldVersionOfApp"), glamora::AppInfo::version());
}

TEST_F(AssetsLoadingScriptTest, TheSameVersionKeepsTheCache) {
    sameVersion();
    cache("Wedding");
    openLoader();
    EXPECT_TRUE(fs::exists(cached("Wedding.scnbox")));
    EXPECT_EQ(AssetsLoadingScript::cacheFolder(), (fs::path(dataDir()) / "assetbundles").lexically_normal());
}

TEST_F(AssetsLoadingScriptTest, ALaterCopyDestroysItselfAndTheFirstStays) {
    openLoader();
    AssetsLoadingScript* first = AssetsLoadingScript::instance;
    // Loads the whole layout again while the first loader lives on, so two exist for a moment. The
    // step lets the removal of the second take effect.
    openLoader();
    step();
    EXPECT_EQ(AssetsLoadingScript::instance, first);
}

// ---- the load from the cache ----

TEST_F(AssetsLoadingScriptTest, ACachedSlotLoadsAfterHalfASecondWithNoRequest) {
    sameVersion();
    cache("Wedding");
    openLoader();
    engine().reachability().setOffline(true);  // any transfer would show the offline panel
    // Taken before the press, so the half second is measured from the player's request.
    const double asked = engine().time();
    loader().LoadTableDLCButton(2);
    EXPECT_TRUE(overlayShown());
    // The file is found by name at once. Its content is loaded only after the half second, which
    // is why no flag is set yet at 0.45 s.
    EXPECT_TRUE(loader().fileGot);
    EXPECT_EQ(engine().downloads().activeCount(), 0u);
    stepSeconds(0.45f);
    EXPECT_EQ(flags(), only(-1));
    EXPECT_FALSE(scenes().hasScene("Table_Wedding"));
    // The load may end some frames after the half second, so the test waits for it and then checks
    // only that it did not come sooner.
    ASSERT_TRUE(stepUntil([&] { return flags() == only(2); }));
    EXPECT_GE(engine().time() - asked, 0.5);
    EXPECT_TRUE(scenes().hasScene("Table_Wedding"));
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(offlineShown());
    EXPECT_FALSE(loader().fileGot);
    EXPECT_TRUE(loader().isDone);
    // The overlay's second line and bar are back at the values the layout gave them, ready for the
    // next slot.
    EXPECT_EQ(second(), "Loading . . .");
    EXPECT_EQ(fill(), 0.0f);
}

TEST_F(AssetsLoadingScriptTest, ANameInOtherLetterCaseIsNotTheCachedFile) {
    sameVersion();
    // The bytes are the right ones and their digest is recorded, so the letter case of the name is
    // the only thing that can turn the file down. This must hold on file systems that ignore case
    // as well.
    writeFile(cached("wedding.scnbox"), recorded("Wedding", tableBundle("Wedding")));
    openLoader();
    engine().reachability().setOffline(true);
    loader().LoadTableDLCButton(2);
    step();
    EXPECT_FALSE(loader().fileGot);
    EXPECT_EQ(status(), "Connect to Internet for Downloading Game Assets");
    EXPECT_TRUE(offlineShown());
    // Well past the half second a cached load takes, so a load that started in spite of the name
    // would have set the flag.
    stepSeconds(3);
    EXPECT_EQ(flags(), only(-1));
}

TEST_F(AssetsLoadingScriptTest, AnotherSlotUnloadsTheReadyOneAtOnceButItsFlagStaysUntilTheNewLoadEnds) {
    sameVersion();
    cache("PhotoShoot");
    cache("Indian");
    openLoader();
    loader().LoadTableDLCButton(0);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(0); }));
    // The first table's bundle and scene go at the press. Its flag stays until the second is
    // ready, so for about half a second the flag names a slot that is no longer loaded.
    loader().LoadTableDLCButton(1);
    EXPECT_FALSE(loader().assetTableBundle[0]->isLoaded());
    EXPECT_FALSE(scenes().hasScene("Table_PhotoShoot"));
    EXPECT_EQ(flags(), only(0));
    stepSeconds(0.45f);
    EXPECT_EQ(flags(), only(0));
    ASSERT_TRUE(stepUntil([&] { return flags() == only(1); }));
    EXPECT_TRUE(scenes().hasScene("Table_Indian"));
}

TEST_F(AssetsLoadingScriptTest, UnloadTablesClearsEveryFlagAndUnloadsTheBundles) {
    sameVersion();
    cache("Christmas");
    openLoader();
    loader().LoadTableDLCButton(4);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(4); }));
    // Unlike a change of slot, this clears the flag in the same call, together with the bundle and
    // its scene.
    loader().unloadTables();
    EXPECT_EQ(flags(), only(-1));
    EXPECT_FALSE(loader().assetTableBundle[4]->isLoaded());
    EXPECT_FALSE(scenes().hasScene("Table_Christmas"));
}

TEST_F(AssetsLoadingScriptTest, TipsRotateEveryFourSecondsUntilTheFirstLoadHasEnded) {
    offer("Halloween");
    openLoader(serve(glamora::ContentServer::Fault::Stall));  // holds the answer back for 2 s of real time
    loader().LoadTableDLCButton(3);
    // Just past one interval of 4 s. Which of the two tips comes up is left open.
    stepSeconds(4.05f);
    const std::string tip = status();
    EXPECT_TRUE(tip == "Tip one" || tip == "Tip two") << tip;
    // Set by hand to stand for a first load that has ended. The 8 s that follow would hold two
    // more changes of tip.
    loader().isDone = true;
    stepSeconds(8);
    // No other tip comes (the line keeps the last one until the transfer writes its own text).
    EXPECT_TRUE(status() == tip || (status() != "Tip one" && status() != "Tip two")) << status();
}

TEST_F(AssetsLoadingScriptTest, OnceATransferFailedItsReasonStaysAndTheWayBackIsOffered) {
    openLoader();  // nothing answers on port 9
    loader().LoadTableDLCButton(3);
    ASSERT_TRUE(stepUntil([&] { return status() == "Download failed. Trying again . . ."; })) << status();
    // Each round is longer than the interval between tips, so a tip that still rotated would have
    // replaced the reason in one of them.
    for (int i = 0; i < 3; ++i) {
        stepSeconds(4.05f);
        EXPECT_EQ(status(), "Download failed. Trying again . . .");
    }
    EXPECT_TRUE(overlayShown());
}

TEST_F(AssetsLoadingScriptTest, ADamagedCachedFileIsDeletedAndDownloadedAgain) {
    sameVersion();
    // The name is right but the content is no zip, and its digest is not the recorded one.
    writeFile(cached("Halloween.scnbox"), {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
    const auto served = offer("Halloween");
    openLoader(serve());
    glamora::Log::reset();
    loader().LoadTableDLCButton(3);
    // Only the name has been looked at so far. The content is compared after the half second, and
    // then the file is given up and a transfer takes its place.
    EXPECT_TRUE(loader().fileGot);
    stepSeconds(0.55f);
    EXPECT_EQ(glamora::Log::countStartingWith("AssetsLoadingScript: Halloween.scnbox is not the file this version packed"), 1u);
    EXPECT_FALSE(loader().fileGot);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(3); }));
    EXPECT_TRUE(scenes().hasScene("Table_Halloween"));
    // The new file took the damaged one's place under the same name, byte for byte as served.
    EXPECT_EQ(glamora::Files::read(cached("Halloween.scnbox")), served);
}

// ---- transfers ----

// ---- the installed content folder, served by the game itself ----

TEST_F(AssetsLoadingScriptTest, AnInstalledBundleIsReadWhereItIsWithNoTransferAndNoCacheCopy) {
    sameVersion();
    glamora::test::TempDir installed;
    writeFile(installed.path() / "tables" / "Wedding.scnbox", recorded("Wedding", tableBundle("Wedding")));
    glamora::ContentAddress::setBase(serve());  // serves nothing: a transfer would fail
    // Slots with relative addresses are looked for in this folder before anything is asked of the
    // server.
    glamora::ContentAddress::setInstalledFolder(installed.path());
    openLoader("");
    glamora::Log::reset();
    loader().LoadTableDLCButton(2);
    EXPECT_TRUE(loader().fileGot);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(2); }));
    EXPECT_TRUE(scenes().hasScene("Table_Wedding"));
    EXPECT_FALSE(fs::exists(cached("Wedding.scnbox")));
    EXPECT_EQ(glamora::Log::countStartingWith("AssetsLoadingScript: downloading"), 0u);
}

TEST_F(AssetsLoadingScriptTest, AnInstalledFileThatIsNotTheBundleIsLeftAloneAndTheBundleDownloaded) {
    sameVersion();
    glamora::test::TempDir installed;
    const std::vector<std::uint8_t> damaged = {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'};
    writeFile(installed.path() / "tables" / "Halloween.scnbox", damaged);
    const auto served = offer("Halloween");
    glamora::ContentAddress::setBase(serve());
    glamora::ContentAddress::setInstalledFolder(installed.path());
    openLoader("");
    loader().LoadTableDLCButton(3);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(3); }));
    EXPECT_TRUE(scenes().hasScene("Table_Halloween"));
    EXPECT_EQ(glamora::Files::read(cached("Halloween.scnbox")), served);
    // The installed folder is only read. The damaged file stays as it was, and the good copy goes
    // into the cache.
    EXPECT_EQ(glamora::Files::read(installed.path() / "tables" / "Halloween.scnbox"), damaged);
}

TEST_F(AssetsLoadingScriptTest, AFirstUseDownloadsStoresAndLoadsTheSlot) {
    const auto served = offer("Wedding");
    openLoader(serve());
    loader().LoadTableDLCButton(2);
    // The text is there right after the press, before any frame has run.
    EXPECT_EQ(status(), "Downloading Game Assets");
    EXPECT_FALSE(loader().fileGot);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(2); }));
    EXPECT_EQ(glamora::Files::read(cached("Wedding.scnbox")), served);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(second(), "Loading . . .");
    // No half file and no temporary one is left beside it.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(AssetsLoadingScript::cacheFolder())) ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(AssetsLoadingScriptTest, AServerErrorIsShownAndTheTransferStartsOverTwoSecondsLater) {
    offer("Indian");
    openLoader(serve(glamora::ContentServer::Fault::Http500));
    loader().LoadTableDLCButton(1);
    // Only the part with the status code is looked for, as the full sentence is checked with the
    // 404 answers further down.
    ASSERT_TRUE(stepUntil([&] { return status().find("server error 500") != std::string::npos; })) << status();
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(offlineShown());
    EXPECT_FALSE(fs::exists(cached("Indian.scnbox")));
    // The server is well again while the loader still waits. Nothing may arrive within 1.9 s,
    // which shows that the retry keeps to its 2 s.
    m_server->setFault(glamora::ContentServer::Fault::None);
    stepSeconds(1.9f);
    EXPECT_EQ(flags(), only(-1));
    ASSERT_TRUE(stepUntil([&] { return flags() == only(1); }));
}

TEST_F(AssetsLoadingScriptTest, AnAnswerCutOffMidwayIsNotStoredAndTheTransferStartsOver) {
    offer("PhotoShoot");
    openLoader(serve(glamora::ContentServer::Fault::DisconnectMidway));
    loader().LoadTableDLCButton(0);
    // A broken connection carries no status code, so the text is the same as for a server that
    // cannot be reached.
    ASSERT_TRUE(stepUntil([&] { return status() == "Download failed. Trying again . . ."; })) << status();
    EXPECT_FALSE(fs::exists(cached("PhotoShoot.scnbox")));
    m_server->setFault(glamora::ContentServer::Fault::None);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(0); }));
}

TEST_F(AssetsLoadingScriptTest, GoingOfflineMidwayShowsTheMessageAndOnlineAgainGoesOnFromThePart) {
    offer("Wedding");
    openLoader(serve(glamora::ContentServer::Fault::Slow));
    loader().LoadTableDLCButton(2);
    // A bar above zero means that some bytes have arrived, so going offline now leaves a part to
    // go on from.
    ASSERT_TRUE(stepUntil([&] { return fill() > 0.0f; }));
    EXPECT_EQ(second(), "Downloading . . .");
    EXPECT_FALSE(offlineShown());
    engine().reachability().setOffline(true);
    step();
    EXPECT_EQ(status(), "Connect to Internet for Downloading Game Assets");
    EXPECT_TRUE(offlineShown());
    // Still offline at the retry: the message stays.
    stepSeconds(2.1f);
    EXPECT_TRUE(offlineShown());
    engine().reachability().setOffline(false);
    // The next try comes within 2 s of the last one, so 2.1 s are sure to include it.
    stepSeconds(2.1f);
    EXPECT_FALSE(offlineShown());
    EXPECT_EQ(status(), "Downloading Game Assets");
    m_server->setFault(glamora::ContentServer::Fault::None);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(2); }));
    // The resumed file has to equal the served one. A part joined at the wrong place would differ
    // even if its length were right.
    EXPECT_EQ(glamora::Files::read(cached("Wedding.scnbox")), glamora::Files::read(m_served.path() / "tables/Wedding.scnbox"));
    EXPECT_FALSE(fs::exists(AssetsLoadingScript::partFolder() / "Wedding.scnbox.part"));
}

TEST_F(AssetsLoadingScriptTest, ACacheNameThatIsNoPlainFileNameIsRefused) {
    sameVersion();
    ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [
      { "name": "Loader", "components": [ { "type": "AssetsLoadingScript", "DLC_canvas": "Overlay",
          "ShowText": "Overlay/Status", "internetConnectDialogue": "Overlay/Offline",
          "progressSlider": "Overlay/Bar", "downloadingText": "Overlay/Second",
          "isDownloadedSpecificTableBundle": [false], "assetTableBundleNames": ["../prefs"],
          "tableUrls": ["http://127.0.0.1:9/x"], "tableScenes": ["X"] } ],
        "children": [ { "name": "Overlay", "active": false, "children": [
          { "name": "Status", "components": [ { "type": "Text" } ] },
          { "name": "Second", "components": [ { "type": "Text" } ] },
          { "name": "Bar", "components": [ { "type": "Image" } ] },
          { "name": "Offline", "active": false } ] } ] } ] })",
                           "Menu"));
    // The name "../prefs" would lead out of the cache folder. It is refused on the press, before
    // the overlay opens or a transfer begins.
    glamora::Log::reset();
    loader().LoadTableDLCButton(0);
    EXPECT_EQ(glamora::Log::countStartingWith("AssetsLoadingScript: refusing the cache name"), 1u);
    EXPECT_FALSE(overlayShown());
}

// ---- hostile servers and devices ----

// What the server sends that this version did not pack is never kept: a bundle without its event's scene (its
// digest recorded, as a wrong build's would be) and a bundle of the right scene whose bytes differ from the record.
struct Unpacked {
    const char* servedScene;  // the slot whose scene the served bundle holds
    bool digestRecorded;      // the served bytes are the recorded ones
    const char* log;
};

class AssetsLoadingScriptRefusal : public AssetsLoadingScriptTest, public ::testing::WithParamInterface<Unpacked> {};

TEST_P(AssetsLoadingScriptRefusal, ABundleThatIsNotWhatThisVersionPackedIsRefusedAndAskedForAgainLater) {
    // The bundle is always served as Wedding. When it holds another slot's scene, its digest can
    // match while the scene the slot needs is not in it.
    auto bytes = tableBundle(GetParam().servedScene);
    auto other = bytes;
    other.push_back(0);
    // Either the served bytes are recorded, so the digest passes and the scene check has to
    // refuse, or the record is of the same bytes plus one zero, so the digest check has to refuse.
    recorded("Wedding", GetParam().digestRecorded ? bytes : other);
    writeFile(m_served.path() / "tables/Wedding.scnbox", bytes);
    openLoader(serve());
    glamora::Log::reset();
    loader().LoadTableDLCButton(2);
    ASSERT_TRUE(stepUntil([&] { return status() == "The game assets arrived damaged. Trying again . . ."; }))
        << status();
    EXPECT_EQ(glamora::Log::countStartingWith(GetParam().log), 1u);
    EXPECT_FALSE(fs::exists(cached("Wedding.scnbox")));
    EXPECT_TRUE(backShown());
    // Asked for again after the growing wait, never at once.
    EXPECT_GE(secondsUntilAnswers(2), 2.0);
    EXPECT_GE(secondsUntilAnswers(3), 3.0);
    EXPECT_EQ(flags(), only(-1));
    EXPECT_FALSE(fs::exists(cached("Wedding.scnbox")));
}

// The first case is stopped by the scene's name, the second by the digest. The log tells the two
// apart, while the player sees the same text for both.
INSTANTIATE_TEST_SUITE_P(
    Unpacked, AssetsLoadingScriptRefusal,
    ::testing::Values(Unpacked{"Indian", true,
                               "AssetsLoadingScript: refused the download of Wedding.scnbox: Wedding.scnbox holds no "
                               "scene named Table_Wedding"},
                      Unpacked{"Wedding", false,
                               "AssetsLoadingScript: refused the download of Wedding.scnbox: Wedding.scnbox is not "
                               "the file this version packed"}));

TEST_F(AssetsLoadingScriptTest, ServerErrorsBackOffAndHonourRetryAfter) {
    offer("Indian");
    openLoader(serve(glamora::ContentServer::Fault::Http404));
    loader().LoadTableDLCButton(1);
    ASSERT_TRUE(stepUntil([&] { return status() == "Download failed (server error 404). Trying again . . ."; }))
        << status();
    EXPECT_TRUE(backShown());
    // 2 s, then 3 to 4 s, then 6 to 8 s: a server that answers 404 forever is asked a few times a minute at most.
    EXPECT_GE(secondsUntilAnswers(2), 2.0);
    const double second = secondsUntilAnswers(3);
    EXPECT_GE(second, 3.0);
    // The upper bounds are the longest wait plus 0.2 s for the answer to come in.
    EXPECT_LE(second, 4.2);
    const double third = secondsUntilAnswers(4);
    EXPECT_GE(third, 6.0);
    EXPECT_LE(third, 8.2);
    // The server asks for 5 s: no try comes sooner, whatever the step.
    loader().BackToBoard();
    m_server->setFault(glamora::ContentServer::Fault::Http503RetryAfter);
    loader().LoadTableDLCButton(1);
    ASSERT_TRUE(stepUntil([&] { return status().find("server error 503") != std::string::npos; })) << status();
    const std::size_t asked = answers();
    // The loader's wait began with the answer, a few frames before this measurement does, hence
    // 4.9 and not 5.
    EXPECT_GE(secondsUntilAnswers(asked + 1), 4.9);
    m_server->setFault(glamora::ContentServer::Fault::None);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(1); }));
    EXPECT_FALSE(backShown());
}

TEST_F(AssetsLoadingScriptTest, BackToBoardEndsTheTriesAndHidesTheOverlay) {
    offer("Christmas");
    openLoader(serve(glamora::ContentServer::Fault::Http500));
    loader().LoadTableDLCButton(4);
    ASSERT_TRUE(stepUntil([&] { return backShown(); }));
    loader().BackToBoard();
    EXPECT_FALSE(overlayShown());
    const std::size_t asked = answers();
    // Long enough for many tries even at the longest waits seen above, so an unchanged count means
    // that they have ended.
    stepSeconds(120);
    EXPECT_EQ(answers(), asked);
    EXPECT_EQ(flags(), only(-1));
    // Asked again later, the slot starts afresh: no way back shown before a failure.
    m_server->setFault(glamora::ContentServer::Fault::None);
    loader().LoadTableDLCButton(4);
    EXPECT_FALSE(backShown());
    EXPECT_EQ(status(), "Downloading Game Assets");
    ASSERT_TRUE(stepUntil([&] { return flags() == only(4); }));
}

// A cache folder that cannot be written: the bundle is played from memory for this run, the player is told, and
// neither this request nor a later one downloads it again.
TEST_F(AssetsLoadingScriptTest, AnUnwritableCachePlaysFromMemoryAndNeverDownloadsAgain) {
    // With a different stored version the loader would clear the cache path, and with it the file
    // that blocks the folder.
    sameVersion();
    offer("PhotoShoot");
    fs::create_directories(AssetsLoadingScript::cacheFolder().parent_path());
    writeFile(AssetsLoadingScript::cacheFolder(), {'x'});  // a file where the folder should be
    openLoader(serve());
    loader().LoadTableDLCButton(0);
    // The text is caught while the overlay is still up, before the bundle is played from memory.
    ASSERT_TRUE(stepUntil([&] { return status().find("could not be kept") != std::string::npos; })) << status();
    EXPECT_EQ(status(), "The game assets could not be kept on this device. They are used for this session only.");
    ASSERT_TRUE(stepUntil([&] { return flags() == only(0); }));
    EXPECT_TRUE(scenes().hasScene("Table_PhotoShoot"));
    EXPECT_EQ(answers(), 1u);
    // The slot is asked for again while its bundle is in memory only. It must become ready with
    // the server's count still at one.
    loader().LoadTableDLCButton(0);
    ASSERT_TRUE(stepUntil([&] { return !overlayShown(); }));
    EXPECT_EQ(flags(), only(0));
    EXPECT_EQ(answers(), 1u);
}

}  // namespace
