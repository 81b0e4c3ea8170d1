// The table-bundle loader on a small fixture: the cache's version check, the load from a cached file (exact name,
// half a second, one flag at a time), the overlay's texts, unloading, and the transfers from a real content server
// on loopback: a first download, a server error and a cut-off answer that are shown and retried, a damaged file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ContentServer.h"
#include "downloads/AssetsLoadingScript.h"
#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/Downloads.h"
#include "engine/net/Reachability.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameFixture.h"
#include "support/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;

const char* const kSlots[] = {"PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"};

// A table bundle holding one scene, "Table_<slot name>", and 256 KB of art that does not compress, so that a slow
// server takes a while to send it.
std::vector<std::uint8_t> tableBundle(const std::string& slot) {
    static const auto art = [] {
        auto bytes = std::make_shared<std::string>(256 * 1024, '\0');
        std::uint32_t x = 2463534242u;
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

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class AssetsLoadingScriptTest : public glamora::test::GameFixture {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        if (m_server) m_server->stop();
    }

    // The loader with its overlay, its slots' addresses under base.
    void openLoader(const std::string& base = "http://127.0.0.1:9") {
        std::string urls;
        for (const char* slot : kSlots) urls += std::string(urls.empty() ? "" : ", ") + "\"" + base + "/tables/" + slot + ".scnbox\"";
        ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [
          { "name": "Loader", "components": [ { "type": "AssetsLoadingScript", "DLC_canvas": "Overlay",
              "ShowText": "Overlay/Status", "internetConnectDialogue": "Overlay/Offline",
              "progressSlider": "Overlay/Bar", "downloadingText": "Overlay/Second",
              "Instructions": ["Tip one", "Tip two"],
              "isDownloadedSpecificTableBundle": [false, false, false, false, false],
              "assetTableBundleNames": ["PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"],
              "tableUrls": [)" + urls + R"(] } ],
            "children": [ { "name": "Overlay", "active": false, "children": [
              { "name": "Status", "components": [ { "type": "Text" } ] },
              { "name": "Second", "components": [ { "type": "Text", "text": "Loading . . ." } ] },
              { "name": "Bar", "components": [ { "type": "Image", "fillAmount": 0 } ] },
              { "name": "Offline", "active": false } ] } ] } ] })",
                               "Menu"));
    }
    AssetsLoadingScript& loader() { return *AssetsLoadingScript::instance; }
    fs::path cached(const std::string& file) { return AssetsLoadingScript::cacheFolder() / file; }
    void cache(const std::string& slot) { writeFile(cached(slot + ".scnbox"), tableBundle(slot)); }
    void sameVersion() { prefs().setString("OldVersionOfApp", std::string(glamora::AppInfo::version())); }

    std::vector<bool> flags() { return loader().isDownloadedSpecificTableBundle; }
    static std::vector<bool> only(int slot) {
        std::vector<bool> f(5, false);
        if (slot >= 0) f[static_cast<std::size_t>(slot)] = true;
        return f;
    }
    bool overlayShown() { return get("Loader/Overlay").activeInHierarchy(); }
    bool offlineShown() { return get("Loader/Overlay/Offline").activeInHierarchy(); }
    std::string status() { return get("Loader/Overlay/Status").getComponent<glamora::Text>()->text(); }
    std::string second() { return get("Loader/Overlay/Second").getComponent<glamora::Text>()->text(); }
    float fill() { return get("Loader/Overlay/Bar").getComponent<glamora::Image>()->fillAmount(); }

    // Serves a folder of tables on loopback.
    std::string serve(glamora::ContentServer::Fault fault = glamora::ContentServer::Fault::None) {
        glamora::ContentServer::Options options;
        options.root = m_served.path();
        options.fault = fault;
        m_server = std::make_unique<glamora::ContentServer>(options);
        std::string error;
        EXPECT_TRUE(m_server->start(error)) << error;
        return m_server->url();
    }
    // Puts a slot's bundle on the server; returns its bytes (a zip carries the time it was made, so each differs).
    std::vector<std::uint8_t> offer(const std::string& slot) {
        auto bytes = tableBundle(slot);
        writeFile(m_served.path() / "tables" / (slot + ".scnbox"), bytes);
        return bytes;
    }
    // Frames on virtual time while the server answers on real time, until the check holds (at most 10 s).
    template <class Check>
    bool stepUntil(Check check) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < end;) {
            if (check()) return true;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return check();
    }

    glamora::test::TempDir m_served;
    std::unique_ptr<glamora::ContentServer> m_server;
};

// ---- the cache's version ----

TEST_F(AssetsLoadingScriptTest, ANewVersionEmptiesTheTableCacheOnlyAndRemembersTheVersion) {
    prefs().setString("OldVersionOfApp", "0.0.0-old");
    cache("Wedding");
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
    const double asked = engine().time();
    loader().LoadTableDLCButton(2);
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(loader().fileGot);
    EXPECT_EQ(engine().downloads().activeCount(), 0u);
    stepSeconds(0.45f);
    EXPECT_EQ(flags(), only(-1));
    EXPECT_FALSE(scenes().hasScene("Table_Wedding"));
    ASSERT_TRUE(stepUntil([&] { return flags() == only(2); }));
    EXPECT_GE(engine().time() - asked, 0.5);
    EXPECT_TRUE(scenes().hasScene("Table_Wedding"));
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(offlineShown());
    EXPECT_FALSE(loader().fileGot);
    EXPECT_TRUE(loader().isDone);
    EXPECT_EQ(second(), "Loading . . .");
    EXPECT_EQ(fill(), 0.0f);
}

TEST_F(AssetsLoadingScriptTest, ANameInOtherLetterCaseIsNotTheCachedFile) {
    sameVersion();
    writeFile(cached("wedding.scnbox"), tableBundle("Wedding"));
    openLoader();
    engine().reachability().setOffline(true);
    loader().LoadTableDLCButton(2);
    step();
    EXPECT_FALSE(loader().fileGot);
    EXPECT_EQ(status(), "Connect to Internet for Downloading Game Assets");
    EXPECT_TRUE(offlineShown());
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
    loader().unloadTables();
    EXPECT_EQ(flags(), only(-1));
    EXPECT_FALSE(loader().assetTableBundle[4]->isLoaded());
    EXPECT_FALSE(scenes().hasScene("Table_Christmas"));
}

TEST_F(AssetsLoadingScriptTest, TipsRotateEveryFourSecondsUntilTheFirstLoadHasEnded) {
    openLoader();
    engine().reachability().setOffline(false);
    loader().LoadTableDLCButton(3);  // nothing answers on port 9: the transfer fails and starts over
    std::string first = status();
    stepSeconds(4.05f);
    EXPECT_TRUE(status() == "Tip one" || status() == "Tip two") << status();
    loader().isDone = true;
    stepSeconds(8);
    EXPECT_NE(status(), "Tip one");
    EXPECT_NE(status(), "Tip two");
}

TEST_F(AssetsLoadingScriptTest, ADamagedCachedFileIsDeletedAndDownloadedAgain) {
    sameVersion();
    writeFile(cached("Halloween.scnbox"), {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
    const auto served = offer("Halloween");
    openLoader(serve());
    loader().LoadTableDLCButton(3);
    EXPECT_TRUE(loader().fileGot);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(3); }));
    EXPECT_TRUE(scenes().hasScene("Table_Halloween"));
    EXPECT_EQ(glamora::Files::read(cached("Halloween.scnbox")), served);
}

// ---- transfers ----

TEST_F(AssetsLoadingScriptTest, AFirstUseDownloadsStoresAndLoadsTheSlot) {
    const auto served = offer("Wedding");
    openLoader(serve());
    loader().LoadTableDLCButton(2);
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
    ASSERT_TRUE(stepUntil([&] { return status().find("server error 500") != std::string::npos; })) << status();
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(offlineShown());
    EXPECT_FALSE(fs::exists(cached("Indian.scnbox")));
    m_server->setFault(glamora::ContentServer::Fault::None);
    stepSeconds(1.9f);
    EXPECT_EQ(flags(), only(-1));
    ASSERT_TRUE(stepUntil([&] { return flags() == only(1); }));
}

TEST_F(AssetsLoadingScriptTest, AnAnswerCutOffMidwayIsNotStoredAndTheTransferStartsOver) {
    offer("PhotoShoot");
    openLoader(serve(glamora::ContentServer::Fault::DisconnectMidway));
    loader().LoadTableDLCButton(0);
    ASSERT_TRUE(stepUntil([&] { return status() == "Download failed. Trying again . . ."; })) << status();
    EXPECT_FALSE(fs::exists(cached("PhotoShoot.scnbox")));
    m_server->setFault(glamora::ContentServer::Fault::None);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(0); }));
}

TEST_F(AssetsLoadingScriptTest, GoingOfflineMidwayShowsTheMessageAndOnlineAgainStartsOverFromZero) {
    offer("Wedding");
    openLoader(serve(glamora::ContentServer::Fault::Slow));
    loader().LoadTableDLCButton(2);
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
    stepSeconds(2.1f);
    EXPECT_FALSE(offlineShown());
    EXPECT_EQ(status(), "Downloading Game Assets");
    EXPECT_LT(fill(), 0.5f);
    m_server->setFault(glamora::ContentServer::Fault::None);
    ASSERT_TRUE(stepUntil([&] { return flags() == only(2); }));
}

TEST_F(AssetsLoadingScriptTest, ACacheNameThatIsNoPlainFileNameIsRefused) {
    sameVersion();
    ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [
      { "name": "Loader", "components": [ { "type": "AssetsLoadingScript", "DLC_canvas": "Overlay",
          "ShowText": "Overlay/Status", "internetConnectDialogue": "Overlay/Offline",
          "progressSlider": "Overlay/Bar", "downloadingText": "Overlay/Second",
          "isDownloadedSpecificTableBundle": [false], "assetTableBundleNames": ["../prefs"],
          "tableUrls": ["http://127.0.0.1:9/x"] } ],
        "children": [ { "name": "Overlay", "active": false, "children": [
          { "name": "Status", "components": [ { "type": "Text" } ] },
          { "name": "Second", "components": [ { "type": "Text" } ] },
          { "name": "Bar", "components": [ { "type": "Image" } ] },
          { "name": "Offline", "active": false } ] } ] } ] })",
                           "Menu"));
    glamora::Log::reset();
    loader().LoadTableDLCButton(0);
    EXPECT_EQ(glamora::Log::countStartingWith("AssetsLoadingScript: refusing the cache name"), 1u);
    EXPECT_FALSE(overlayShown());
}

}  // namespace
